/*
 * Moves a tab to the sibling position tabCount and ignores a null tab.
 */
#include "flow/tab_controller.h"

#include "engine/core/game_object.h"

void TabController::SetTabFront(engine::GameObject* tabObject) {
  if (!tabObject) return;
  tabObject->SetSiblingIndex(tabCount);
}
