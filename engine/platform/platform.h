// Facts about the device and the process that the game asks the platform for.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Platform {
 public:
  // The device's unique identifier: /etc/machine-id on Linux, "n/a" when there is none.
  static std::string DeviceUniqueIdentifier();
  // Replaces the identifier for this process (tests that play "another device"); empty restores it.
  static void OverrideDeviceIdentifier(std::string id);

  // The app version text, from the CMake project version.
  static std::string AppVersion();

  // $HOME, else the home folder of the user's password database entry; empty when neither exists.
  static std::filesystem::path HomeFolder();
  // $XDG_DATA_HOME/<appName> when that is an absolute path, else <home>/.local/share/<appName>;
  // empty when there is no home folder either (the programs then refuse, NoDataPathReason()).
  static std::filesystem::path DefaultDataPath(const std::string& appName);
  static std::string NoDataPathReason();
  static const std::filesystem::path& DataPath();
  // Creates the folder; what was kept open in an earlier folder is closed first.
  static void SetDataPath(std::filesystem::path path);
  // For tools that only read: neither the folder nor its files are created, and the preference
  // store opens read-only, so a folder the user may not write to can still be read.
  static void OpenDataPathForReading(std::filesystem::path path);
  static bool DataPathReadOnly();
  // Whoever keeps files open in the data folder (its preference store) registers here once and is
  // called before the folder changes, to close them.
  static void OnDataPathChange(std::function<void()> closeFiles);

  // Writes the whole file through FileWriter; returns false (and logs why) when it could not.
  static bool WriteAllBytes(const std::filesystem::path& file, std::span<const std::byte> bytes);

  // Desktop has no motor: the request is written to the log. A browser with a vibrate call
  // also vibrates.
  static void Vibrate();

  // A line for a reader who sees only the console (a browser page: tests read runs from it), such
  // as a state dump or an analytics line beside the file it was written to. Nothing on the desktop.
  static void ShowOnConsole(std::string_view line);
};

}  // namespace engine
