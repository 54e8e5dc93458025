/*
 * Finds the data folder, the device's identifier and the app version, and writes whole files for
 * the game. The folder is chosen at the first DataPath call unless one was set before, and each
 * change of it runs the registered callbacks while the state still names the old folder. That
 * state is shared by the whole process and has no lock, so a call that changes it must not run
 * beside another that uses it.
 */
#include "engine/platform/platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "config/build_settings.h"
#include "engine/platform/file_writer.h"
#include "engine/platform/log.h"
#include "engine/platform/persistent_files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

constexpr const char* MACHINE_ID_FILE = "/etc/machine-id";
constexpr const char* NO_IDENTIFIER = "n/a";
#ifdef __EMSCRIPTEN__
// A short buzz: the feedback of a tap, not an alarm.
constexpr int VIBRATION_MS = 40;
#endif

struct PlatformState {
  // Unset means the machine's own identifier is used.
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
  // Only the first line counts; a missing, unreadable or blank one gives "n/a".
  if (!in || !std::getline(in, id)) return NO_IDENTIFIER;
  while (!id.empty() && (id.back() == '\r' || id.back() == ' ')) id.pop_back();
  return id.empty() ? NO_IDENTIFIER : id;
}

// The callbacks stay registered and run at every change, even the first, when there may be nothing
// to close. One must not register another from here, since growing the vector would break the
// loop.
void CloseDataFiles() {
  for (const auto& close : State().onDataPathChange) close();
}

}  // namespace

std::string Platform::DeviceUniqueIdentifier() {
  PlatformState& s = State();
  if (s.deviceIdOverride) return *s.deviceIdOverride;
  // Read once, at the first call without an override; later calls, also after an override is
  // lifted, give the same text.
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

std::filesystem::path Platform::HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, hence the fallback.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error: the call returns 0 and leaves found null, so both are
  // tested. pw_dir points into buffer, and the returned path copies it before the buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

std::filesystem::path Platform::DefaultDataPath(const std::string& appName) {
  // The base-directory rules: a relative XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / appName;
  }
  std::filesystem::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / appName;
}

std::string Platform::NoDataPathReason() {
  return "no data folder: neither HOME nor an absolute XDG_DATA_HOME is set and the user has no "
         "home folder in the password database; give one with --data-dir DIR";
}

const std::filesystem::path& Platform::DataPath() {
  PlatformState& s = State();
  // An empty path stands for "not chosen yet".
  if (s.dataPath.empty()) {
    std::filesystem::path path = DefaultDataPath(config::APP_NAME);
    if (path.empty()) {
      // The programs refuse before they get here; a library caller gets a folder of its own
      // instead of the current one.
      Log::Error("{}", NoDataPathReason());
      path = std::filesystem::temp_directory_path() / config::APP_NAME;
    }
    // Creates the folder and runs the callbacks too, so this getter has side effects at its first
    // call.
    SetDataPath(std::move(path));
  }
  // A reference into the state: it shows a later change of folder, so copy it to keep the old one.
  return s.dataPath;
}

void Platform::SetDataPath(std::filesystem::path path) {
  PlatformState& s = State();
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // A failure is only logged; the path is taken all the same, and later writes there report their
  // own errors.
  if (ec) Log::Error("data folder {} cannot be created: {}", path.string(), ec.message());
  CloseDataFiles();
  s.dataPath = std::move(path);
  // Ends an earlier read-only opening.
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

// Nothing unregisters a callback, so what it captures must live as long as the folder can change.
void Platform::OnDataPathChange(std::function<void()> closeFiles) {
  State().onDataPathChange.push_back(std::move(closeFiles));
}

bool Platform::WriteAllBytes(const std::filesystem::path& file, std::span<const std::byte> bytes) {
  std::string error = FileWriter::Write(file, bytes);
  if (!error.empty()) {
    Log::Error("{}", error);
    return false;
  }
  // Asked only after a successful write, when there is something new to keep.
  PersistentFiles::Changed();
  return true;
}

void Platform::Vibrate() {
#ifdef __EMSCRIPTEN__
  // No "!==" in EM_ASM: the preprocessor hands JavaScript its tokens apart ("!= =").
  EM_ASM(
      {
        if (globalThis.navigator && navigator.vibrate) navigator.vibrate($0);
      },
      VIBRATION_MS);
#endif
  Log::Info("Vibrate");
}

}  // namespace engine
