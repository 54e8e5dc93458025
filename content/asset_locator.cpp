#include "content/asset_locator.h"

#include <cstdlib>
#include <system_error>

namespace {

std::filesystem::path& FlagDir() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path BesideExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("assets") : exe.parent_path() / "assets";
}

}  // namespace

std::filesystem::path AssetLocator::Dir() {
  if (!FlagDir().empty()) return FlagDir();
  const char* env = std::getenv(ENV_VAR);
  if (env && *env) return env;
  std::error_code ec;
  std::filesystem::path built = MF_ASSETS_DIR;
  if (std::filesystem::is_directory(built, ec)) return built;
  return BesideExecutable();
}

void AssetLocator::SetDir(std::filesystem::path dir) {
  FlagDir() = std::move(dir);
}
