#include "engine/platform/platform.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "config/build_settings.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr const char* MACHINE_ID_FILE = "/etc/machine-id";
constexpr const char* NO_IDENTIFIER = "n/a";

struct PlatformState {
  std::optional<std::string> deviceIdOverride;
  std::filesystem::path dataPath;
  std::vector<std::function<void()>> onDataPathChange;
  bool readOnly = false;
};

PlatformState& State() {
  static PlatformState state;
  return state;
}

std::string ReadMachineId() {
  std::ifstream in(MACHINE_ID_FILE);
  std::string id;
  if (!in || !std::getline(in, id)) return NO_IDENTIFIER;
  while (!id.empty() && (id.back() == '\r' || id.back() == ' ')) id.pop_back();
  return id.empty() ? NO_IDENTIFIER : id;
}

void CloseDataFiles() {
  for (const auto& close : State().onDataPathChange) close();
}

}  // namespace

std::string Platform::DeviceUniqueIdentifier() {
  PlatformState& s = State();
  if (s.deviceIdOverride) return *s.deviceIdOverride;
  static const std::string machineId = ReadMachineId();
  return machineId;
}

void Platform::OverrideDeviceIdentifier(std::string id) {
  if (id.empty()) {
    State().deviceIdOverride.reset();
  } else {
    State().deviceIdOverride = std::move(id);
  }
}

std::string Platform::AppVersion() {
  return config::APP_VERSION;
}

std::filesystem::path Platform::DefaultDataPath(const std::string& appName) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / appName;
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (home && *home) ? std::filesystem::path(home) : ".";
  return base / ".local" / "share" / appName;
}

const std::filesystem::path& Platform::DataPath() {
  PlatformState& s = State();
  if (s.dataPath.empty()) SetDataPath(DefaultDataPath(config::APP_NAME));
  return s.dataPath;
}

void Platform::SetDataPath(std::filesystem::path path) {
  PlatformState& s = State();
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) Log::Error("data folder {} cannot be created: {}", path.string(), ec.message());
  CloseDataFiles();
  s.dataPath = std::move(path);
  s.readOnly = false;
}

void Platform::OpenDataPathForReading(std::filesystem::path path) {
  PlatformState& s = State();
  CloseDataFiles();
  s.dataPath = std::move(path);
  s.readOnly = true;
}

bool Platform::DataPathReadOnly() {
  return State().readOnly;
}

void Platform::OnDataPathChange(std::function<void()> closeFiles) {
  State().onDataPathChange.push_back(std::move(closeFiles));
}

bool Platform::WriteAllBytes(const std::filesystem::path& file, std::span<const std::byte> bytes) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      Log::Error("cannot write {}", temp.string());
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Error("cannot replace {}: {}", file.string(), ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void Platform::Vibrate() {
  Log::Info("Vibrate");
}

}  // namespace engine
