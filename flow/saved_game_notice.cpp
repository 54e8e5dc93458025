/*
 * Opens a popup with a short scale-up of its panel, and closes it at once without a tween.
 */
#include "flow/saved_game_notice.h"

#include "engine/core/game_object.h"
#include "engine/core/tween.h"

namespace {

constexpr float ANIM_TIME = 0.2f;

}  // namespace

void SavedGameNotice::Show() {
  if (!popup) return;
  popup->SetActive(true);
  if (!panel) return;
  // Set on each opening, so the panel grows from half size every time.
  panel->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  engine::Tween::Scale(panel->transform(), {1, 1, 1}, ANIM_TIME).SetEase(engine::Ease::OutQuad);
}

void SavedGameNotice::Hide() {
  if (popup) popup->SetActive(false);
}
