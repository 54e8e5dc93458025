/*
 * Runs a drag as a small state machine over pointer input, with selectedMonster as its state. A
 * press on a unit in the player's range selects it and records where it and the pointer started;
 * while it is held, the unit and cell cursor follow the pointer; the release hands the unit its
 * start position and may report a tap. A pointer ray that misses the ground throws, and Update
 * logs it and gives up the rest of that tick.
 */
#include "battle/grabber.h"

#include <stdexcept>

#include "battle/battle_events.h"
#include "battle/monster.h"
#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/plane.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/ui/cursor.h"
#include "engine/ui/event_system.h"

namespace {

// The ground is out of reach this tick; nothing is picked or moved.
struct RayMissError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

Monster* Grabber::SelectedMonster() const {
  return selectedMonster.Get();
}

void Grabber::Update() {
  if (!canArrange || !canArrange() || lockMove) return;
  try {
    HandlePointer();
  } catch (const RayMissError& e) {
    engine::Log::Error("{}", e.what());
  }
}

void Grabber::HandlePointer() {
  // The dragged unit went away under the finger (a new level was set up): end the drag's marks
  // with it, or the system cursor would stay hidden.
  if (!selectedMonster && !selectedMonster.id().IsNone()) {
    selectedMonster.Reset();
    engine::Cursor::SetVisible(true);
    ShowDragMarks(false);
  }
  if (engine::Input::GetPointerDown() && IsNotPointerOverUIObject()) {
    const engine::Vector2Int cell = Cell::ToXZCellPos(GetMousePos());
    if (Cell::InMyRange(cell)) {
      selectedMonster = Monster::GetMonster(cell);
      if (Monster* unit = selectedMonster.Get()) {
        monsterStartPos = unit->transform().position();
        pressPoint = engine::Input::pointerPosition();
        pressCell = cell;
        movedPastSlop = false;
        engine::Cursor::SetVisible(false);
        ShowDragMarks(true);
      }
    }
  }
  // Once set, the flag stays set until the next pick, so dragging away and back is no tap. On a
  // screen 2000 high the limit is 40.
  if (selectedMonster && glm::length(engine::Input::pointerPosition() - pressPoint) >
                             TAP_SLOP * static_cast<float>(engine::Screen::height())) {
    movedPastSlop = true;
  }
  if (engine::Input::GetPointerUp()) {
    if (Monster* unit = selectedMonster.Get()) {
      const bool tapped = !movedPastSlop && ReleasedOnPressedCell();
      engine::Cursor::SetVisible(true);
      ShowDragMarks(false);
      unit->Release(monsterStartPos);
      selectedMonster.Reset();
      // The selection is already cleared, so a listener that asks for the dragged unit finds none.
      if (tapped) BattleEvents::UnitTapped(*unit);
    }
  }
  if (Monster* unit = selectedMonster.Get()) {
    unit->MoveByMouse(GetMousePos());
    MoveCursor(unit->transform().position());
  }
}

void Grabber::ShowDragMarks(bool shown) {
  if (cellCursor) cellCursor->SetActive(shown);
  if (myCellMark) myCellMark->SetActive(shown);
}

engine::Vector3 Grabber::GetMousePos() const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) throw RayMissError("Ray is not hit plane");
  const engine::Ray ray =
      camera->ScreenPointToRay(engine::Input::pointerPosition(),
                               engine::Vector2(engine::Screen::width(), engine::Screen::height()));
  const engine::Plane ground(engine::Vector3(0, 1, 0), engine::Vector3(0));
  const auto distance = ground.Raycast(ray);
  if (!distance) throw RayMissError("Ray is not hit plane");
  const engine::Vector3 hit = ray.GetPoint(*distance);
  // Press, drag and release all go through this shift, so their cells can be compared.
  return {hit.x, 0, hit.z - POINTER_SHIFT};
}

void Grabber::MoveCursor(const engine::Vector3& position) {
  if (!cellCursor) return;
  // Converting to a cell and back snaps the cursor to the grid; it keeps its own height.
  const engine::Vector3 cell = Cell::ToRealPos(Cell::ToXZCellPos(position));
  engine::Transform& t = cellCursor->transform();
  t.SetPosition(engine::Vector3(cell.x, t.position().y, cell.z));
}

bool Grabber::ReleasedOnPressedCell() const {
  try {
    // A miss must not escape from here: it would cut the release short before the unit is dropped,
    // and the drag would go on with the pointer up.
    return Cell::ToXZCellPos(GetMousePos()) == pressCell;
  } catch (const RayMissError&) {
    return false;
  }
}

bool Grabber::IsNotPointerOverUIObject() {
  return engine::EventSystem::RaycastAll(engine::Input::pointerPosition()).empty();
}
