// The unit templates of the catalogue: the melee unit (rig 0 the Warrior, rig 1 the Dual Wielder,
// whose skill hits an area) and the ranged unit (rig 0 the Archer with arrows and fire arrows,
// rig 1 the Mage with magic bolts and lightning balls). Each rig shows seven rig levels, so a unit
// takes levels 0-13. A template builds the unit's own object with its unit component and trigger
// volume, both rigs (model, state machine, outline, rig component), the health bar under
// "rootBar" and the level label under "levelGO".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/monster_resource.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/object_template.h"
#include "engine/fx/gradient.h"
#include "scene/hero_models.h"
#include "scene/unit_tuning.h"

class HeroActionController;

class UnitTemplates {
 public:
  static constexpr const char* MELEE_CLIPS = "anim/heroes/melee.clips.json";
  static constexpr const char* RANGED_CLIPS = "anim/heroes/ranged.clips.json";

  // The loaded catalogue with a builder for each template, by its kind. A kind the catalogue
  // lacks is logged and added, so the game can always spawn both.
  static MonsterResource Catalogue(const MonsterResource& loaded);

  static engine::ObjectTemplate MeleeTemplate(const std::string& name,
                                              const UnitTuning& tuning = UnitTuning::Shipped());
  static engine::ObjectTemplate RangedTemplate(const std::string& name,
                                               const UnitTuning& tuning = UnitTuning::Shipped());

  // One rig of the class under parent: the model, its state machine, outline and rig component
  // (awake once the surrounding build ends). The model's parts are handed back through `model`.
  static HeroActionController* BuildRig(HeroClass heroClass, engine::GameObject* parent,
                                        HeroModel* model = nullptr);
  // The state machine shared by every rig of a kind, made once from the kind's clip file.
  static std::shared_ptr<const engine::AnimatorController> Controller(MonsterType kind);
  static const char* ClipPrefix(MonsterType kind);

  // The sword trail colour of each rig level: white, iron, steel, gold, violet, fire, crystal.
  static std::vector<engine::Gradient> TrailColors();
};
