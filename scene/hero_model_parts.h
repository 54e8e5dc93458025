// The parts the four hero models are put together from: the model a build hands back, the
// skeleton's bones every class shares, and the ways a class hangs its level pieces on them (slots
// on bones, groups of one piece a rank, the ground aura). The class files and the model builder all
// stand on it; none of it knows a class.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "scene/hero_model_kit.h"

// How a model's level pieces are made: all of them at once, each hidden (a sheet of every rank), or
// each the first time its rank is shown (a unit: its rank changes only by a merge or on a display,
// and most of its pieces would never be shown).
enum class HeroPieces { All, WhenShown };

struct HeroModel {
  engine::GameObject* rig = nullptr;   // faces +z; scaled and levelled by the rig component
  engine::GameObject* root = nullptr;  // the skeleton
  HeroPieces pieces = HeroPieces::All;
  // Level-dependent pieces: groups[g][rank] is the piece group g shows at that rig level
  // (nullptr shows nothing); every group holds RANKS entries. Made when shown, a group holds none.
  std::vector<std::vector<engine::GameObject*>> groups;
  // makers[g](rank) makes group g's piece of that rank, active, or null where the group has none.
  std::vector<std::function<engine::GameObject*(int rank)>> makers;
  // The slots whose direct children are level pieces; all are hidden before a level is applied.
  std::vector<engine::GameObject*> weaponRoots;
  // Where the sword trails sit (melee): nodes on the hands, outside the slots, so no level change
  // ever hides them.
  std::vector<engine::GameObject*> trailNodes;
  // Launch point of the projectiles (ranged), inside the skeleton in front of the chest.
  engine::GameObject* bulletStartPos = nullptr;
};

class HeroModelParts {
 public:
  // The bones every class shares; the clips of both kinds name exactly these nodes.
  struct Bones {
    engine::GameObject* hips;
    engine::GameObject* spine;
    engine::GameObject* chest;
    engine::GameObject* head;
    engine::GameObject* upperArmL;
    engine::GameObject* foreArmL;
    engine::GameObject* handL;
    engine::GameObject* upperArmR;
    engine::GameObject* foreArmR;
    engine::GameObject* handR;
    engine::GameObject* thighL;
    engine::GameObject* shinL;
    engine::GameObject* footL;
    engine::GameObject* thighR;
    engine::GameObject* shinR;
    engine::GameObject* footR;
  };

  // A new slot (weapon root) under the bone, registered in the model.
  static engine::GameObject* Slot(HeroModel& model, engine::GameObject* bone,
                                  const std::string& name, engine::Vector3 position,
                                  engine::Vector3 euler = {0, 0, 0});
  // A group of RANKS pieces: dress(rank, holder) dresses the holder of each rank, created under
  // slot and named "<name> <rank>"; ranks for which `from` is not reached stay empty.
  using Dress = void (*)(int rank, engine::GameObject* holder);
  static void AddGroup(HeroModel& model, engine::GameObject* slot, const std::string& name,
                       int from, Dress dress);
  static void AddAura(HeroModel& model, engine::Color tint);

 private:
  // Made now and hidden, or kept to be made when shown, as the model asks.
  static void AddPieces(HeroModel& model, std::function<engine::GameObject*(int rank)> make);
};
