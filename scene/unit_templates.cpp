/*
 * Assembles complete melee and ranged units from rigs, tuning and shared parts. Each template's
 * lambda adds the hero component, builds two rigs under the same root with BuildRig, records data
 * for each rig beside it, and finishes with AddUnitParts. Catalogue puts these templates into a
 * loaded monster list, so that its entries produce units built here. Animator controllers are
 * cached per kind and shared between rigs.
 */
#include "scene/unit_templates.h"

#include <map>

#include "battle/hero_action_controller.h"
#include "battle/hero_animator.h"
#include "battle/melee_hero.h"
#include "battle/ranged_hero.h"
#include "content/asset_locator.h"
#include "engine/anim/animation_clip_library.h"
#include "engine/anim/animator.h"
#include "engine/fx/bar.h"
#include "engine/fx/outline.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/trigger_volume.h"
#include "engine/platform/log.h"
#include "engine/render/shadow_blob.h"
#include "engine/ui/text_label_3d.h"
#include "flow/audio_manager.h"
#include "scene/effect_templates.h"
#include "scene/projectile_templates.h"

using engine::Color;
using engine::GameObject;
using engine::Gradient;

namespace {

// About the reach of the shoulders of a rig of scale 1 (1.4 tall).
constexpr float RIG_BLOB_RADIUS = 0.42f;

// A class that is not named here counts as ranged, so a new melee class must be added to the test.
MonsterType KindOf(HeroClass heroClass) {
  return heroClass == HeroClass::Warrior || heroClass == HeroClass::DualWielder
             ? MonsterType::Melee
             : MonsterType::Ranged;
}

// The blow or the release, and the skill, of each class.
void Sounds(HeroClass heroClass, HeroActionController& rig) {
  static const std::map<HeroClass, std::pair<const char*, const char*>> names{
      {HeroClass::Warrior, {"sword_swing", "heavy_slam"}},
      {HeroClass::DualWielder, {"dual_blades", "whirlwind"}},
      {HeroClass::Archer, {"bow_release", "fire_arrow"}},
      {HeroClass::Mage, {"magic_cast", "lightning"}},
  };
  // A class missing from the map makes at() throw std::out_of_range, so a new class needs its pair
  // of sounds first.
  const auto& [attack, skill] = names.at(heroClass);
  rig.attackSound = AudioManager::Clip(attack);
  rig.skillSound = AudioManager::Clip(skill);
}

// The parts every unit shares: its trigger volume, the health bar and the level label.
void AddUnitParts(GameObject& root, Monster& unit, const UnitTuning& tuning) {
  auto* volume = root.AddComponent<engine::TriggerVolume>();
  volume->shape = engine::TriggerVolume::Sphere;
  volume->center = {0, tuning.triggerHeight, 0};
  volume->radius = tuning.triggerRadius;

  GameObject* rootBar = GameObject::Create("rootBar", &root);
  rootBar->transform().SetLocalPosition({0, tuning.barHeight, 0});
  auto* bar = rootBar->AddComponent<engine::Bar>();
  bar->size = {0.8f, 0.11f};
  bar->mainGradient = Gradient::TwoColor({0.95f, 0.75f, 0.1f, 1}, {0.25f, 0.85f, 0.3f, 1});
  unit.rootBar = rootBar;
  // One bar serves both fields, so a change made through either shows on the same object.
  unit.healthBar = bar;
  unit.healthBarDisplay = bar;
  // Only stored on the unit here; the bar itself starts with the mainGradient set above.
  unit.enmeyGradient = Gradient::TwoColor({0.55f, 0.05f, 0.05f, 1}, {0.95f, 0.2f, 0.15f, 1});

  GameObject* levelGO = GameObject::Create("levelGO", &root);
  levelGO->transform().SetLocalPosition({0, tuning.labelHeight, 0});
  auto* label = levelGO->AddComponent<engine::TextLabel3D>();
  label->text = "1";
  label->fontSize = 0.38f;
  label->color = {1, 1, 1, 1};
  label->outlineColor = {0.1f, 0.08f, 0.2f, 1};
  unit.levelGO = levelGO;
  unit.levelText = label;
  unit.levelUpFx = EffectTemplates::LevelUpFx();
}

std::vector<engine::TrailRenderer*> AddTrails(const HeroModel& model) {
  std::vector<engine::TrailRenderer*> trails;
  for (GameObject* node : model.trailNodes) {
    auto* trail = node->AddComponent<engine::TrailRenderer>();
    trail->time = 0.18f;
    trail->width = 0.12f;
    // Each trail starts with the first entry, white to grey. The returned pointers do not own the
    // trails, which are components of the model's nodes.
    trail->colorGradient = UnitTemplates::TrailColors().front();
    trails.push_back(trail);
  }
  return trails;
}

}  // namespace

const char* UnitTemplates::ClipPrefix(MonsterType kind) {
  return kind == MonsterType::Melee ? "melee" : "ranged";
}

std::shared_ptr<const engine::AnimatorController> UnitTemplates::Controller(MonsterType kind) {
  static std::map<MonsterType, std::shared_ptr<const engine::AnimatorController>> cache;
  // A reference to the map's slot: the first lookup inserts a null pointer, and the assignment
  // below fills it in place. The clips are thus loaded once per kind, and Warrior and DualWielder
  // rigs share one controller.
  auto& controller = cache[kind];
  if (!controller) {
    engine::AnimationClipLibrary library;
    const char* file = kind == MonsterType::Melee ? MELEE_CLIPS : RANGED_CLIPS;
    library.LoadFile(AssetLocator::File(file));
    // The prefix picks the clips out of the library and also names the controller, for example
    // "hero_melee".
    std::string prefix = ClipPrefix(kind);
    controller = HeroAnimator::MakeController(HeroAnimator::ClipSet::FromLibrary(library, prefix),
                                              "hero_" + prefix);
  }
  return controller;
}

std::vector<Gradient> UnitTemplates::TrailColors() {
  auto trail = [](Color head, Color tail) {
    Gradient g = Gradient::TwoColor(head, tail);
    // Overrides the alpha of both colours, so each trail runs from 0.9 at its head to nothing at
    // its tail.
    g.alphaKeys = {{0.9f, 0.0f}, {0.0f, 1.0f}};
    return g;
  };
  return {
      trail({1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}),
      trail({0.75f, 0.8f, 0.9f, 1}, {0.4f, 0.45f, 0.55f, 1}),
      trail({0.7f, 0.95f, 1, 1}, {0.3f, 0.6f, 1, 1}),
      trail({1, 0.9f, 0.4f, 1}, {1, 0.6f, 0.1f, 1}),
      trail({0.9f, 0.55f, 1, 1}, {0.5f, 0.2f, 0.9f, 1}),
      trail({1, 0.7f, 0.2f, 1}, {1, 0.2f, 0.1f, 1}),
      trail({0.8f, 1, 1, 1}, {0.6f, 0.4f, 1, 1}),
  };
}

HeroActionController* UnitTemplates::BuildRig(HeroClass heroClass, GameObject* parent,
                                              HeroModel* out) {
  // A unit shows one rank of one of its two rigs, and changes it only by a merge or on a display:
  // the other ranks' pieces, most of its objects, are made only if they are ever shown.
  HeroModel model = HeroModels::Build(heroClass, parent, HeroPieces::WhenShown);
  GameObject* rigObject = model.rig;
  auto* animator = rigObject->AddComponent<engine::Animator>();
  animator->controller = Controller(KindOf(heroClass));
  auto* outline = rigObject->AddComponent<engine::Outline>();
  outline->color = {1.0f, 0.9f, 0.3f, 1};
  outline->width = 0.035f;
  // Where the picture asks for it (a CPU rasterizer) the rig's shadow is this blob under its feet,
  // not its pieces in the sun's map: a fight's forty rigs would cost more shadow triangles than
  // the whole board.
  rigObject->AddComponent<engine::ShadowBlob>()->radius = RIG_BLOB_RADIUS;
  auto* rig = rigObject->AddComponent<HeroActionController>();
  // Groups and makers are read by the same index, so the model must supply a maker entry for each
  // group. The maker travels with the items because pieces built with WhenShown may not exist yet.
  for (std::size_t g = 0; g < model.groups.size(); ++g) {
    HeroObjectPerLevel& group = rig->arrLevelObj.emplace_back();
    group.items = model.groups[g];
    group.make = model.makers[g];
  }
  rig->arrWeaponRoot = model.weaponRoots;
  Sounds(heroClass, *rig);
  // Lets the caller reach this rig's trail nodes or bullet start, which the controller is not
  // given here. A null pointer means the caller does not need them.
  if (out) *out = model;
  return rig;
}

engine::ObjectTemplate UnitTemplates::MeleeTemplate(const std::string& name,
                                                    const UnitTuning& tuning) {
  return {name, [tuning](GameObject& root) {
            auto* unit = root.AddComponent<MeleeHero>();
            unit->speed = tuning.meleeSpeed;
            unit->attackRange = tuning.meleeAttackRange;
            unit->aoeDamageRange = tuning.meleeAoeDamageRange;
            unit->colorByLevel = TrailColors();
            // The order fixes the rig index, Warrior 0 and DualWielder 1. Both vectors grow once
            // per pass, so the same index finds a rig and its data.
            for (HeroClass heroClass : {HeroClass::Warrior, HeroClass::DualWielder}) {
              HeroModel model;
              unit->arrActionController.push_back(BuildRig(heroClass, &root, &model));
              unit->customDatas.push_back({AddTrails(model), heroClass == HeroClass::DualWielder});
            }
            AddUnitParts(root, *unit, tuning);
          }};
}

engine::ObjectTemplate UnitTemplates::RangedTemplate(const std::string& name,
                                                     const UnitTuning& tuning) {
  return {name, [tuning](GameObject& root) {
            auto* unit = root.AddComponent<RangedHero>();
            unit->speed = tuning.rangedSpeed;
            unit->attackRange = tuning.rangedAttackRange;
            HeroModel archer;
            // The Archer must stay the first rig: FireColors relies on it being rig 0 of two when
            // it halves the unit level to get the rank.
            unit->arrActionController.push_back(BuildRig(HeroClass::Archer, &root, &archer));
            // Holds the plain shot, the skill's shot and this rig's own launch point, in that
            // order.
            unit->customDatas.push_back({ProjectileTemplates::Arrow(tuning),
                                         ProjectileTemplates::FireArrow(tuning),
                                         archer.bulletStartPos});
            HeroModel mage;
            unit->arrActionController.push_back(BuildRig(HeroClass::Mage, &root, &mage));
            // Pushed second, like the Mage's rig, so index 1 matches in both vectors.
            unit->customDatas.push_back({ProjectileTemplates::MagicBolt(tuning),
                                         ProjectileTemplates::LightningBall(tuning),
                                         mage.bulletStartPos});
            AddUnitParts(root, *unit, tuning);
          }};
}

MonsterResource UnitTemplates::Catalogue(const MonsterResource& loaded) {
  // Works on a copy, so the loaded resource stays as it was.
  MonsterResource catalogue = loaded;
  bool hasKind[2] = {false, false};
  for (MonsterTemplate& entry : catalogue.datas) {
    bool melee = entry.type == MonsterType::Melee;
    hasKind[melee ? 0 : 1] = true;
    // The old name is read while the new template is built, before the assignment overwrites it.
    // Of the loaded unit only that name is carried over; the contents come from the builders with
    // their default tuning.
    entry.unit = melee ? MeleeTemplate(entry.unit.name) : RangedTemplate(entry.unit.name);
  }
  // Makes sure both kinds exist afterwards: a list with only melee entries gains one named
  // "Ranged", and an empty list gains both, with an error logged for each.
  for (MonsterType kind : {MonsterType::Melee, MonsterType::Ranged}) {
    if (hasKind[kind == MonsterType::Melee ? 0 : 1]) continue;
    std::string name = kind == MonsterType::Melee ? "Melee" : "Ranged";
    engine::Log::Error("Unit catalogue has no {} template; using the built-in one named \"{}\"",
                       name, name);
    catalogue.datas.push_back(
        {kind, kind == MonsterType::Melee ? MeleeTemplate(name) : RangedTemplate(name)});
  }
  return catalogue;
}
