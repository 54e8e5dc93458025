#include "persistence/setting_data.h"

#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

namespace {

constexpr const char* MUSIC_KEY = "MusicEnable";
constexpr const char* SOUND_KEY = "SoundEnable";
constexpr const char* VIBRATION_KEY = "VibrationEnable";

}  // namespace

bool SettingData::GetBool(std::string_view key, bool defaultValue) {
  return engine::PrefStore::OfDataFolder().GetInt(key, defaultValue ? 1 : 0) > 0;
}

void SettingData::SetBool(std::string_view key, bool value) {
  try {
    engine::PrefStore::OfDataFolder().SetInt(key, value ? 1 : 0);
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
