/*
 * Flips the stored fight speed and applies it. The time scale, the label and the button's
 * visibility are all set in Show, from the stored speed and a flag that says whether a fight runs.
 * The start and the end of a fight come in through static calls, which also work when no toggle
 * exists.
 */
#include "flow/speed_toggle.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "persistence/setting_data.h"
#include "services/analytics_manager.h"

void SpeedToggle::Toggle() {
  AudioManager::PlayClick();
  const int speed = SettingData::FightSpeed() == SettingData::FAST_SPEED ? SettingData::NORMAL_SPEED
                                                                         : SettingData::FAST_SPEED;
  SettingData::FightSpeed(speed);
  AnalyticsManager::LogEvent("speed", {Parameter("x", speed)});
  Show(fighting);
}

void SpeedToggle::FightStarted() {
  if (SpeedToggle* toggle = I()) toggle->Show(true);
}

void SpeedToggle::FightEnded() {
  if (SpeedToggle* toggle = I()) {
    toggle->Show(false);
  } else {
    // With no toggle to do it, the scale is still put back, or what follows the fight would keep
    // running at the fight's speed.
    engine::Time::SetTimeScale(1);
  }
}

void SpeedToggle::Show(bool fight) {
  fighting = fight;
  // Read back from the store, so the label and the scale show what is kept even when a write
  // failed.
  const int speed = SettingData::FightSpeed();
  engine::Time::SetTimeScale(fighting ? static_cast<float>(speed) : 1.0f);
  if (engine::Text* label = speedText.Get()) label->text = "x" + std::to_string(speed);
  if (engine::GameObject* button = speedBtn.Get()) {
    if (button->activeSelf() != fighting) button->SetActive(fighting);
  }
}
