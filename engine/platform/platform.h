// Facts about the device and the process that the game asks the platform for.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace engine {

class Platform {
 public:
  // The device's unique identifier: /etc/machine-id on Linux, "n/a" when there is none.
  static std::string DeviceUniqueIdentifier();
  // Replaces the identifier for this process (tests that play "another device"); empty restores it.
  static void OverrideDeviceIdentifier(std::string id);

  // The app version text, from the CMake project version.
  static std::string AppVersion();

  // $XDG_DATA_HOME/<appName>, or ~/.local/share/<appName> when XDG_DATA_HOME is unset or empty.
  static std::filesystem::path DefaultDataPath(const std::string& appName);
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

  // Writes the whole file through a temporary beside it and a rename, so a reader never sees half.
  // Returns false (and logs why) when it could not.
  static bool WriteAllBytes(const std::filesystem::path& file, std::span<const std::byte> bytes);

  // Desktop has no motor: the request is written to the log.
  static void Vibrate();
};

}  // namespace engine
