// The three player switches, each its own integer entry of the preference store (1 on, 0 off,
// missing = on). No state here: every read goes to the store.
#pragma once

#include <string_view>

class SettingData {
 public:
  SettingData() = delete;

  static bool MusicEnable();
  static void MusicEnable(bool value);
  static bool SoundEnable();
  static void SoundEnable(bool value);
  static bool VibrationEnable();
  static void VibrationEnable(bool value);

 private:
  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetBool(std::string_view key, bool value);
};
