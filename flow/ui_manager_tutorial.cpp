// The first level's guided moves, a frame task of the HUD. Each step waits on
// the saved army or the stage, never on how the player got there, so a player
// returning mid-tutorial joins at the right step.
#include <algorithm>

#include "battle/grabber.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "persistence/user_data.h"

namespace {

// The army is exactly `count` units, every one of level 0.
bool ArmyIsFresh(std::size_t count) {
  const std::vector<MonsterIngameData>& units = UserData::Cache().units;
  return units.size() == count &&
         std::all_of(units.begin(), units.end(),
                     [](const MonsterIngameData& unit) { return unit.level == 0; });
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

engine::GameObject* ObjectOf(const engine::Ref<engine::Button>& button) {
  engine::Button* b = button.Get();
  return b ? &b->gameObject() : nullptr;
}

// The hand points where the button sits on the canvas; a UI element's transform
// position holds no anchors, so the canvas position of the pivot is what
// matches.
void PointHandAt(engine::GameObject* hand, engine::GameObject* target) {
  if (!hand || !target) return;
  auto* handRect = hand->GetComponent<engine::RectTransform>();
  auto* targetRect = target->GetComponent<engine::RectTransform>();
  if (handRect && targetRect) {
    handRect->SetPivotCanvasPosition(targetRect->PivotCanvasPosition());
  } else {
    hand->transform().SetPosition(target->transform().position());
  }
}

}  // namespace

void UIManager::CheckAndShowTutorial() {
  const GameManager* game = GameManager::I();
  if (!game || game->Level() > 1) return;
  // A set-up of level 1 during a tutorial (a restart) starts it over rather
  // than running two.
  if (tutorialTask) StopCoroutine(tutorialTask);
  tutorialTask = StartCoroutine(TutorialStepTask());
}

engine::Task UIManager::TutorialStepTask() {
  engine::GameObject* hand = clickHandTutorial.Get();
  SetShown(topUI.Get(), false);
  Grabber::lockMove = true;
  SetShown(ObjectOf(meleeBtn), true);
  SetShown(ObjectOf(rangedBtn), false);
  SetShown(ObjectOf(startFightBtn), false);
  SetShown(hand, true);
  PointHandAt(hand, ObjectOf(meleeBtn));
  co_await engine::WaitWhile([] { return ArmyIsFresh(1); });

  SetShown(ObjectOf(meleeBtn), false);
  SetShown(ObjectOf(rangedBtn), true);
  PointHandAt(clickHandTutorial.Get(), ObjectOf(rangedBtn));
  co_await engine::WaitWhile([] { return ArmyIsFresh(2); });

  SetShown(ObjectOf(rangedBtn), false);
  SetShown(clickHandTutorial.Get(), false);
  SetShown(dragTutorial.Get(), true);
  Grabber::lockMove = false;
  co_await engine::WaitWhile([] { return ArmyIsFresh(3); });

  SetShown(dragTutorial.Get(), false);
  SetShown(ObjectOf(startFightBtn), true);
  SetShown(clickHandTutorial.Get(), true);
  PointHandAt(clickHandTutorial.Get(), ObjectOf(startFightBtn));
  co_await engine::WaitUntil([] {
    const GameManager* game = GameManager::I();
    return game && game->Stage() == GameStage::Fight;
  });

  SetShown(clickHandTutorial.Get(), false);
  SetShown(ObjectOf(rangedBtn), true);
  SetShown(ObjectOf(meleeBtn), true);
  SetShown(topUI.Get(), true);
}
