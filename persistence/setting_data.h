// The three player switches, each its own integer entry of the preference store (1 on, 0 off,
// missing = on), and the fight speed beside them (1 or 2, missing or anything else = 1). No state
// here: every read goes to the store.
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

  static constexpr int NORMAL_SPEED = 1;
  static constexpr int FAST_SPEED = 2;
  // The time scale of a fight: NORMAL_SPEED or FAST_SPEED.
  static int FightSpeed();
  static void FightSpeed(int speed);

 private:
  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetBool(std::string_view key, bool value);
  static void SetInt(std::string_view key, int value);
};
