/*
 * Works out the assets folder anew on every lookup, so a later SetDir or environment change takes
 * effect at once; only the flag's folder is remembered. Folders from the flag or the environment
 * are returned unchecked, while the installed and compiled-in ones must pass a test on disk before
 * they are chosen.
 */
#include "content/asset_locator.h"

#include <cstdlib>
#include <system_error>

namespace {

std::filesystem::path& FlagDir() {
  static std::filesystem::path dir;
  return dir;
}

// An installed game keeps its assets in <prefix>/share/mergeforge beside <prefix>/bin.
std::filesystem::path InstalledDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // Two parents strip the program name and its folder: /usr/bin/game gives /usr.
  std::filesystem::path dir = exe.parent_path().parent_path() / MF_INSTALLED_DATA_DIR;
  return std::filesystem::is_regular_file(dir / AssetLocator::UNITS_FILE, ec)
             ? dir
             : std::filesystem::path();
}

std::filesystem::path BesideExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable link the result is relative, so it depends on the working directory.
  return ec ? std::filesystem::path("assets") : exe.parent_path() / "assets";
}

}  // namespace

std::filesystem::path AssetLocator::Dir() {
  if (!FlagDir().empty()) return FlagDir();
  const char* env = std::getenv(ENV_VAR);
  // A variable set to empty text counts as unset.
  if (env && *env) return env;
  // An installed copy wins over the source tree it may have been built from.
  std::filesystem::path installed = InstalledDir();
  if (!installed.empty()) return installed;
  std::error_code ec;
  std::filesystem::path built = MF_ASSETS_DIR;
  if (std::filesystem::is_directory(built, ec)) return built;
  return BesideExecutable();
}

void AssetLocator::SetDir(std::filesystem::path dir) {
  FlagDir() = std::move(dir);
}
