/*
 * Loads the stored settings into three switches at the start; from then on each switch writes its
 * change back, and the sound and music switches also tell the audio manager. Opening and closing
 * move the switch group between its resting place and a point SLIDE_HEIGHT above it. The resting
 * place is recorded at the start, so that has to run before either slide.
 */
#include "flow/setting_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "flow/audio_manager.h"
#include "framework/swap_image_toggle.h"
#include "persistence/setting_data.h"

void SettingPopup::Start() {
  tgLocalPos = toggleGroup->localPosition();
  // The stored values go in before the handlers below are attached, so loading them cannot run
  // those handlers.
  vibrationToggle->isOn = SettingData::VibrationEnable();
  soundToggle->isOn = SettingData::SoundEnable();
  musicToggle->isOn = SettingData::MusicEnable();
  // A switch that woke before this start still shows the picture of its designer state.
  for (Kandor::SwapImageToggle* toggle : {vibrationToggle, soundToggle, musicToggle}) {
    if (toggle->isAwake()) toggle->Refresh();
  }

  vibrationToggle->onValueChanged = [](bool on) {
    AudioManager::PlayClick();
    SettingData::VibrationEnable(on);
  };
  soundToggle->onValueChanged = [](bool on) {
    AudioManager::PlayClick();
    SettingData::SoundEnable(on);
    AudioManager::SetSound(on);
  };
  musicToggle->onValueChanged = [](bool on) {
    AudioManager::PlayClick();
    SettingData::MusicEnable(on);
    AudioManager::SetMusic(on);
  };
}

void SettingPopup::ShowPopup() {
  AudioManager::PlayClick();
  if (showTween.IsActive()) return;
  popup->SetActive(true);
  toggleGroup->SetLocalPosition(tgLocalPos + engine::Vector3(0, SLIDE_HEIGHT, 0));
  // Menus slide at the same pace whatever speed a fight behind them runs at.
  showTween = engine::Tween::LocalMoveY(*toggleGroup, tgLocalPos.y, ANIM_TIME)
                  .SetEase(engine::Ease::OutQuad)
                  .SetIgnoreTimeScale();
}

void SettingPopup::HidePopup() {
  AudioManager::PlayClick();
  if (hideTween.IsActive()) return;
  // The root is switched off only when the slide has ended, or the panel would vanish before it
  // moved. The callback holds the root alone, not this popup.
  engine::GameObject* panel = popup;
  hideTween = engine::Tween::LocalMoveY(*toggleGroup, tgLocalPos.y + SLIDE_HEIGHT, ANIM_TIME)
                  .SetEase(engine::Ease::InQuad)
                  .SetIgnoreTimeScale()
                  .OnComplete([panel] { panel->SetActive(false); });
}
