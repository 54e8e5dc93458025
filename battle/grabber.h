// Turns the primary pointer into drags of the player's units during the prepare stage: picks the
// unit under the pointer, carries it with a cell cursor under it, and hands it to the drop rules.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class Monster;

class Grabber : public engine::Component {
 public:
  // Picks and drops land this far towards the player's side of the point under the pointer, so a
  // finger does not hide the unit it carries.
  static constexpr float POINTER_SHIFT = 0.3f;

  // A press and release that stays within this share of the screen's height, on the unit's cell,
  // is a tap on the unit rather than a drag (the drag itself follows the pointer from the press).
  static constexpr float TAP_SLOP = 0.02f;

  // Set by the tutorial to switch dragging off.
  static inline bool lockMove = false;

  // Whether the player may arrange the board now (the game's prepare stage), asked every frame;
  // the game sets it when it builds the grabber. Unset, nothing is picked up.
  std::function<bool()> canArrange;

  engine::GameObject* cellCursor = nullptr;
  engine::GameObject* myCellMark = nullptr;

  // The unit being dragged, or null.
  Monster* SelectedMonster() const;

 protected:
  void Update() override;

 private:
  // The ground point under the pointer, shifted; throws when the pointer's ray misses the ground.
  engine::Vector3 GetMousePos() const;
  void MoveCursor(const engine::Vector3& position);
  static bool IsNotPointerOverUIObject();
  void HandlePointer();
  void ShowDragMarks(bool shown);

  bool ReleasedOnPressedCell() const;

  engine::Ref<Monster> selectedMonster;
  engine::Vector3 monsterStartPos{0};
  engine::Vector2 pressPoint{0};
  engine::Vector2Int pressCell{0};
  bool movedPastSlop = false;
};
