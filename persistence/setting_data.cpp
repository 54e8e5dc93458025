#include "persistence/setting_data.h"

#include <cstdint>

#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

namespace {

constexpr const char* MUSIC_KEY = "MusicEnable";
constexpr const char* SOUND_KEY = "SoundEnable";
constexpr const char* VIBRATION_KEY = "VibrationEnable";
constexpr const char* SPEED_KEY = "FightSpeed";

}  // namespace

bool SettingData::GetBool(std::string_view key, bool defaultValue) {
  return engine::PrefStore::OfDataFolder().GetInt(key, defaultValue ? 1 : 0) > 0;
}

void SettingData::SetBool(std::string_view key, bool value) {
  SetInt(key, value ? 1 : 0);
}

void SettingData::SetInt(std::string_view key, int value) {
  try {
    engine::PrefStore::OfDataFolder().SetInt(key, value);
  } catch (const engine::PrefStoreError&) {
    // The store has logged why; a switch that cannot be kept reads as before and the game goes on.
  }
}

bool SettingData::MusicEnable() {
  return GetBool(MUSIC_KEY, true);
}
void SettingData::MusicEnable(bool value) {
  SetBool(MUSIC_KEY, value);
}
bool SettingData::SoundEnable() {
  return GetBool(SOUND_KEY, true);
}
void SettingData::SoundEnable(bool value) {
  SetBool(SOUND_KEY, value);
}
bool SettingData::VibrationEnable() {
  return GetBool(VIBRATION_KEY, true);
}
void SettingData::VibrationEnable(bool value) {
  SetBool(VIBRATION_KEY, value);
}

int SettingData::FightSpeed() {
  const std::int32_t stored = engine::PrefStore::OfDataFolder().GetInt(SPEED_KEY, NORMAL_SPEED);
  // A tampered entry must not run the game at a scale no one can toggle back.
  return stored == FAST_SPEED ? FAST_SPEED : NORMAL_SPEED;
}
void SettingData::FightSpeed(int speed) {
  SetInt(SPEED_KEY, speed == FAST_SPEED ? FAST_SPEED : NORMAL_SPEED);
}
