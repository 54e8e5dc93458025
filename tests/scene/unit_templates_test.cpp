/*
 * Builds units, projectiles and displays from the templates and checks them against the shipped
 * data files, from the parts of a rig up to a whole battle. Most unit tests start from
 * ShippedCatalogue, which installs the stat sheets before any unit changes level. A unit level
 * maps onto two rigs: its half, rounded down, is the rig's rank and its remainder picks the rig,
 * so level 5 is rank 2 of rig 1. Pieces of a rank are made when it is first shown, which is why
 * several checks depend on which levels were visited before.
 */
#include "scene/unit_templates.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "battle/arrow.h"
#include "battle/fire_arrow.h"
#include "battle/hero_action_controller.h"
#include "battle/lightning_ball.h"
#include "battle/melee_hero.h"
#include "battle/ranged_hero.h"
#include "content/asset_locator.h"
#include "content/serializable_set.h"
#include "engine/anim/animation_clip_library.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/fx/effect_pool.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/trigger_volume.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text_label_3d.h"
#include "scene/hero_display.h"
#include "scene/projectile_templates.h"

namespace {

const char* const STATES[] = {"Idle", "Move", "Attack", "Skill", "Victory", "Die"};

// The shipped stat sheets, so a level change finds the stats of every level the rigs show.
void LoadShippedSheets() {
  // The dictionaries are set through static calls, so they belong to the process and not to one
  // test's world.
  SerializableSet set = SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE));
  MeleeDataSheet::SetDictionary(MeleeDataSheet::BuildDictionary(set.MeleeDatas));
  RangedDataSheet::SetDictionary(RangedDataSheet::BuildDictionary(set.RangedDatas));
}

// Installs the sheets first, then passes the units file through Catalogue, which gives each kind
// the function that builds its template. Tests that change levels go through here so the stats are
// in place.
MonsterResource ShippedCatalogue() {
  LoadShippedSheets();
  return UnitTemplates::Catalogue(
      MonsterResource::Load(AssetLocator::File(AssetLocator::UNITS_FILE)));
}

// Every piece of a rig must sit where a level change hides it again: straight under the rig or
// under one of its weapon roots.
void ExpectPiecesWhereTheRigHidesThem(const HeroActionController& rig) {
  std::set<const engine::GameObject*> roots(rig.arrWeaponRoot.begin(), rig.arrWeaponRoot.end());
  for (const HeroObjectPerLevel& group : rig.arrLevelObj) {
    for (engine::GameObject* item : group.items) {
      // A slot is null when the group has no piece at that rank or the rank has not been shown
      // yet, so this check covers only pieces already made.
      if (!item) continue;
      const engine::GameObject* parent = item->parent();
      EXPECT_TRUE(parent == &rig.gameObject() || roots.count(parent)) << item->name();
    }
  }
}

TEST(UnitTemplatesTest, ShippedCatalogueBuildsBothKindsWithSevenRigLevelsPerRig) {
  engine::LogCapture log;
  engine::World world;
  MonsterResource catalogue = ShippedCatalogue();
  for (MonsterType kind : {MonsterType::Melee, MonsterType::Ranged}) {
    engine::GameObject* object = engine::Instantiate(catalogue.GetByType(kind).unit);
    auto* unit = object->GetComponent<Monster>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Type(), kind);
    ASSERT_EQ(unit->ACLength(), 2);
    for (ActionController* ac : unit->arrActionController) {
      auto* rig = dynamic_cast<HeroActionController*>(ac);
      ASSERT_NE(rig, nullptr);
      // Rig levels count from 0, so a maximum of 6 means seven per rig and 14 unit levels over the
      // two rigs.
      EXPECT_EQ(rig->MaxLevel(), 6);
      EXPECT_EQ(rig->gameObject().parent(), object);
      ASSERT_NE(rig->animator, nullptr);
      for (const char* state : STATES) {
        // Playing a state and reading its name back shows that the state machine of this rig knows
        // it.
        rig->animator->Play(state);
        EXPECT_EQ(rig->animator->CurrentStateName(), state);
      }
    }
    ASSERT_NE(object->GetComponent<engine::TriggerVolume>(), nullptr);
    EXPECT_NE(unit->rootBar, nullptr);
    EXPECT_NE(unit->healthBar, nullptr);
    EXPECT_NE(unit->levelText, nullptr);
    EXPECT_TRUE(unit->levelUpFx.IsSet());

    // Levels 0-13 are shown; past them (unit level 14 is rig level 7 of rig 0) the rig refuses.
    for (int level = 0; level < MonsterResource::HERO_LEVELS; ++level) {
      ASSERT_TRUE(unit->ChangeLevel(level)) << level;
      // The label counts from 1 while levels count from 0: level 13 reads 14.
      EXPECT_EQ(unit->levelText->text, std::to_string(level + 1));
    }
    // 14 / 2 = 7, one past the rig's highest level 6. The rig is asked directly, and it must
    // return false and log the refusal.
    EXPECT_FALSE(unit->arrActionController[0]->ChangeLevel(MonsterResource::HERO_LEVELS / 2));
    EXPECT_TRUE(log.Contains("Max level"));
    // Every level has been shown, so every piece has been made.
    for (ActionController* ac : unit->arrActionController) {
      ExpectPiecesWhereTheRigHidesThem(*dynamic_cast<HeroActionController*>(ac));
    }
  }
  // The refused level above leaves its own line in the log, so only lines of level Error fail the
  // test, not any output at all.
  for (const auto& line : log.Lines()) {
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

// A tree as far as the picture and the rig see it: names, whether shown, local placement to the
// bit, the meshes and their colours.
void Describe(const engine::GameObject& node, std::string& out) {
  // Writes each node in brackets with its children inside them, so a piece moved to another parent
  // changes the text even if nothing else does. Siblings are written in their stored order, so
  // that order counts as well.
  const engine::Transform& t = node.transform();
  const auto bits = [&](const float* v, int n) {
    for (int i = 0; i < n; ++i) {
      std::uint32_t u = 0;
      // The bits of each float are copied into an integer and printed, so no rounding to decimals
      // can hide a difference; even 0 and -0 come out unequal.
      std::memcpy(&u, v + i, sizeof u);
      out += " " + std::to_string(u);
    }
  };
  out += "(" + node.name() + (node.activeSelf() ? "" : " hidden");
  // Passes the address of the first component and a count, which relies on the components lying
  // next to each other in memory.
  bits(&t.localPosition().x, 3);
  bits(&t.localRotation().x, 4);
  bits(&t.localScale().x, 3);
  if (const auto* mesh = node.GetComponent<engine::MeshRenderer>()) {
    // The mesh is identified by its address: two pieces match only when they share the same mesh
    // object, not when they hold equal copies.
    out += " mesh " + std::to_string(reinterpret_cast<std::uintptr_t>(mesh->mesh.get()));
    bits(&mesh->color.r, 4);
  }
  for (const engine::GameObject* child : node.children()) Describe(*child, out);
  out += ")";
}

std::string Shown(const engine::GameObject& rig) {
  std::string out;
  Describe(rig, out);
  return out;
}

// Counts the node itself and everything below it, hidden or not, so a lone node gives 1. The test
// below uses it to see when new pieces are made.
std::size_t CountTree(const engine::GameObject& node) {
  std::size_t n = 1;
  for (const engine::GameObject* child : node.children()) n += CountTree(*child);
  return n;
}

// A unit carries the pieces of the ranks it has shown, made as each is first shown (the merge, a
// display, a photograph), and they are the pieces of the full model: what the rig shows at each
// rank is the same tree as a model built whole shows there.
TEST(UnitTemplatesTest, AUnitMakesTheSamePiecesOfARankWhenItFirstShowsIt) {
  engine::LogCapture log;
  engine::World world;
  MonsterResource catalogue = ShippedCatalogue();
  for (MonsterType kind : {MonsterType::Melee, MonsterType::Ranged}) {
    SCOPED_TRACE(kind == MonsterType::Melee ? "melee" : "ranged");
    engine::GameObject* object = engine::Instantiate(catalogue.GetByType(kind).unit);
    auto* unit = object->GetComponent<Monster>();
    // Taken before Init, when no rank has been shown, as the base for the growth measured next.
    const std::size_t bare = CountTree(*object);
    unit->Init(5, false);  // the second rig at rank 2
    const std::size_t first = CountTree(*object);
    EXPECT_GT(first, bare);
    // The upper limit guards the point of making pieces on demand: one rank may add fewer than 100
    // objects to the unit.
    EXPECT_LT(first, bare + 100);
    auto* shown = dynamic_cast<HeroActionController*>(unit->AC());
    ASSERT_EQ(shown, unit->arrActionController[1]);
    bool anyMade = false;
    for (const HeroObjectPerLevel& group : shown->arrLevelObj) {
      for (std::size_t i = 0; i < group.items.size(); ++i) {
        // Level 5 shows rank 2 of the second rig, so each other slot must still be empty. Slot 2
        // may be empty in some groups, hence the separate check that at least one group filled it.
        if (i != 2) {
          EXPECT_EQ(group.items[i], nullptr) << i;
        }
      }
      anyMade = anyMade || group.items[2];
    }
    EXPECT_TRUE(anyMade);
    // The first rig has not been shown yet, so none of its pieces may exist.
    for (const HeroObjectPerLevel& group :
         dynamic_cast<HeroActionController*>(unit->arrActionController[0])->arrLevelObj) {
      for (engine::GameObject* item : group.items) EXPECT_EQ(item, nullptr);
    }

    // Up a rank (a merge) and back: the rank shown before keeps the pieces it made.
    std::vector<engine::GameObject*> rankTwo;
    for (const HeroObjectPerLevel& group : shown->arrLevelObj) rankTwo.push_back(group.items[2]);
    // Level 7 is 7 / 2 = 3 with remainder 1: the same rig one rank up, so going back to level 5
    // stays within the rig.
    ASSERT_TRUE(unit->ChangeLevel(7));
    // Ranks 2 and 3 of this rig have been made by now; showing rank 2 again must add nothing to
    // the count.
    const std::size_t threeRanks = CountTree(*object);
    ASSERT_TRUE(unit->ChangeLevel(5));
    EXPECT_EQ(CountTree(*object), threeRanks);
    for (std::size_t g = 0; g < rankTwo.size(); ++g) {
      // Compares pointers, so pieces rebuilt to look the same would fail: the rig must reuse the
      // very objects it made.
      EXPECT_EQ(shown->arrLevelObj[g].items[2], rankTwo[g]);
    }

    for (std::size_t r = 0; r < unit->arrActionController.size(); ++r) {
      auto* rig = dynamic_cast<HeroActionController*>(unit->arrActionController[r]);
      const HeroClass heroClass = kind == MonsterType::Melee
                                      ? (r == 0 ? HeroClass::Warrior : HeroClass::DualWielder)
                                      : (r == 0 ? HeroClass::Archer : HeroClass::Mage);
      // Confirms that the rig at this index is of the class chosen above, before its pieces are
      // compared with a model of that class.
      ASSERT_EQ(rig->gameObject().name(), HeroModels::RigName(heroClass));
      // The reference model has the pieces of all ranks from the start, whereas the rig adds them
      // as the loop below reaches each rank.
      HeroModel whole = HeroModels::Build(heroClass, engine::GameObject::Create("whole"));
      for (int rank = 0; rank < HeroModelKit::RANKS; ++rank) {
        SCOPED_TRACE(std::string(HeroModels::RigName(heroClass)) + " rank " + std::to_string(rank));
        // Must come before the slots are read, since showing the rank is what fills them.
        ASSERT_TRUE(rig->ChangeLevel(rank, false));
        for (std::size_t g = 0; g < whole.groups.size(); ++g) {
          engine::GameObject* made = rig->arrLevelObj[g].items[static_cast<std::size_t>(rank)];
          engine::GameObject* built = whole.groups[g][static_cast<std::size_t>(rank)];
          // A group may lack a piece at some rank, but then both models must lack it.
          ASSERT_EQ(made == nullptr, built == nullptr) << g;
          if (!made) continue;
          // The two models are separate trees, so the parents can be matched by name only.
          EXPECT_EQ(made->parent()->name(), built->parent()->name());
          EXPECT_TRUE(made->activeSelf());
          // The reference piece is switched on for the comparison because Describe records whether
          // a node is shown, and the rig's piece is shown. It is switched off again afterwards.
          built->SetActive(true);
          EXPECT_EQ(Shown(*made), Shown(*built));
          built->SetActive(false);
        }
      }
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(UnitTemplatesTest, PerRigRecordsMatchTheRigs) {
  engine::World world;
  MonsterResource catalogue = ShippedCatalogue();
  auto* melee =
      engine::Instantiate(catalogue.GetByType(MonsterType::Melee).unit)->GetComponent<MeleeHero>();
  // The records run parallel to the rigs: index 0 of one belongs to index 0 of the other, so their
  // sizes must agree before they are indexed together.
  ASSERT_EQ(melee->customDatas.size(), melee->arrActionController.size());
  EXPECT_FALSE(melee->customDatas[0].isAoeDamage);
  EXPECT_TRUE(melee->customDatas[1].isAoeDamage);
  EXPECT_GE(melee->colorByLevel.size(), 4u);
  // The first rig carries one sword trail and the second, the Dual Wielder, two.
  EXPECT_EQ(melee->customDatas[0].swordTrails.size(), 1u);
  EXPECT_EQ(melee->customDatas[1].swordTrails.size(), 2u);
  // Trail colours follow the rig level: unit level 13 is rig level 6 of the Dual Wielder.
  ASSERT_TRUE(melee->ChangeLevel(13));
  EXPECT_EQ(melee->customDatas[1].swordTrails[0]->colorGradient, melee->colorByLevel[6]);

  auto* ranged = engine::Instantiate(catalogue.GetByType(MonsterType::Ranged).unit)
                     ->GetComponent<RangedHero>();
  ASSERT_EQ(ranged->customDatas.size(), ranged->arrActionController.size());
  for (std::size_t i = 0; i < ranged->customDatas.size(); ++i) {
    const RangedHeroCustomData& data = ranged->customDatas[i];
    ASSERT_NE(data.bulletStartPos, nullptr);
    EXPECT_TRUE(&data.bulletStartPos->transform() != nullptr);
    // The launch point lies inside its own rig, in front of the hero.
    const engine::GameObject* up = data.bulletStartPos;
    while (up && up != &ranged->arrActionController[i]->gameObject()) up = up->parent();
    // The climb through the parents stops at the rig or runs out at null; null means the launch
    // point hangs outside its own rig.
    EXPECT_NE(up, nullptr);
    // Local z is measured from the direct parent, and a positive value is in front.
    EXPECT_GT(data.bulletStartPos->transform().localPosition().z, 0.0f);
  }
}

// What each projectile is made of decides how it flies and whom it hurts.
TEST(UnitTemplatesTest, ProjectilesCarryTheirKindTriggerAndEffect) {
  engine::World world;
  // Pairs a template with whether its object must carry a trigger volume. The fire arrow is the
  // one listed without it.
  struct Case {
    engine::ObjectTemplate made;
    bool trigger;
  };
  Case cases[] = {{ProjectileTemplates::Arrow(), true},
                  {ProjectileTemplates::MagicBolt(), true},
                  {ProjectileTemplates::FireArrow(), false},
                  {ProjectileTemplates::LightningBall(), true}};
  for (const Case& c : cases) {
    engine::GameObject* object = engine::Instantiate(c.made);
    auto* bullet = object->GetComponent<Bullet>();
    ASSERT_NE(bullet, nullptr) << c.made.name;
    EXPECT_TRUE(bullet->destroyFx.IsSet()) << c.made.name;
    // Compares presence with the expected flag, so a trigger where none belongs fails just as a
    // missing one does.
    EXPECT_EQ(object->GetComponent<engine::TriggerVolume>() != nullptr, c.trigger) << c.made.name;
  }
  auto* bolt = engine::Instantiate(ProjectileTemplates::MagicBolt())->GetComponent<Bullet>();
  // The magic bolt has a template of its own but flies as an Arrow.
  EXPECT_NE(dynamic_cast<Arrow*>(bolt), nullptr);
  auto* fire = engine::Instantiate(ProjectileTemplates::FireArrow())->GetComponent<FireArrow>();
  ASSERT_NE(fire, nullptr);
  EXPECT_FALSE(fire->arrFireFx.empty());
  // One colour for each of the 14 unit levels, unlike the sword trails above, whose colours follow
  // the rig level.
  EXPECT_EQ(fire->colorByLevel.size(), static_cast<std::size_t>(MonsterResource::HERO_LEVELS));
}

TEST(UnitTemplatesTest, EveryClipOfTheStateMachinesExistsAndCarriesItsEvent) {
  engine::LogCapture log;
  for (MonsterType kind : {MonsterType::Melee, MonsterType::Ranged}) {
    // A fresh library for each kind, so the lookups below cannot be satisfied by clips loaded for
    // the other kind.
    engine::AnimationClipLibrary library;
    const char* file =
        kind == MonsterType::Melee ? UnitTemplates::MELEE_CLIPS : UnitTemplates::RANGED_CLIPS;
    // The file must yield exactly six clips, one for each suffix checked below.
    ASSERT_EQ(library.LoadFile(AssetLocator::File(file)), 6);
    std::string prefix = UnitTemplates::ClipPrefix(kind);
    for (const char* suffix : {"_idle", "_move", "_attack", "_skill", "_victory", "_die"}) {
      engine::AnimationClipPtr clip = library.Find(prefix + suffix);
      ASSERT_NE(clip, nullptr) << prefix << suffix;
      // Every node a clip moves is a bone of the hero skeleton.
      std::vector<std::string> bones = HeroModels::BoneNames();
      // The clips may also move the node named root, which is added to the bone names so its
      // tracks are accepted.
      bones.push_back("root");
      for (const engine::NodeTrack& track : clip->tracks) {
        EXPECT_NE(std::find(bones.begin(), bones.end(), track.node), bones.end()) << track.node;
      }
    }
    // Dereferences the found clip without a check; the loop above has already ended the test if a
    // clip is missing.
    auto eventIn = [&](const std::string& clip, const std::string& name) {
      for (const engine::AnimationEvent& e : library.Find(clip)->events) {
        // The event must fall strictly inside the clip: one at time 0 or exactly at the end does
        // not count.
        if (e.name == name && e.time > 0 && e.time < library.Find(clip)->length) return true;
      }
      return false;
    };
    EXPECT_TRUE(eventIn(prefix + "_attack", "OnAttack")) << prefix;
    EXPECT_TRUE(eventIn(prefix + "_skill", "OnSkill")) << prefix;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(UnitTemplatesTest, ACatalogueWithoutAKindGetsTheBuiltInTemplateAndSaysSo) {
  engine::LogCapture log;
  MonsterResource onlyRanged;
  // The only entry has a null build function, so Catalogue has to complete this entry as well as
  // add the absent Melee one.
  onlyRanged.datas.push_back({MonsterType::Ranged, {"Ranged", nullptr}});
  MonsterResource catalogue = UnitTemplates::Catalogue(onlyRanged);
  // Two entries mean that Melee was added and Ranged completed in place, not listed twice.
  ASSERT_EQ(catalogue.datas.size(), 2u);
  EXPECT_TRUE(static_cast<bool>(catalogue.GetByType(MonsterType::Melee).unit.build));
  EXPECT_TRUE(static_cast<bool>(catalogue.GetByType(MonsterType::Ranged).unit.build));
  EXPECT_TRUE(log.Contains("no Melee template"));
}

// The clips drive the fight: the strike and skill events of the shipped clips must reach the units
// through their rigs, so an even battle of one hero a side ends in seconds of game time.
TEST(UnitTemplatesTest, TwoArmiesOfTheShippedTemplatesFightToADecision) {
  engine::World world;
  // A fixed seed keeps the random draws the same from run to run, so the time limits below judge
  // the same fight.
  engine::Random::Seed(7);
  engine::GameObject::Create("VFXPool")->AddComponent<engine::EffectPool>();
  MonsterResource catalogue = ShippedCatalogue();
  std::vector<Monster*> units;
  struct Spawn {
    MonsterType kind;
    engine::Vector3 at;
    bool enemy;
  };
  // The sides face each other along z with the melee heroes in front, at 3 and 6, and the ranged
  // ones behind them, at 1 and 8.
  for (const Spawn& s :
       {Spawn{MonsterType::Melee, {0, 0, 3}, false}, Spawn{MonsterType::Ranged, {1, 0, 1}, false},
        Spawn{MonsterType::Melee, {0, 0, 6}, true}, Spawn{MonsterType::Ranged, {-1, 0, 8}, true}}) {
    engine::GameObject* object = engine::Instantiate(catalogue.GetByType(s.kind).unit);
    object->transform().SetPosition(s.at);
    auto* unit = object->GetComponent<Monster>();
    // Level 1 has remainder 1 and half 0, so each unit fights with its second rig at rank 0.
    unit->Init(1, s.enemy);
    units.push_back(unit);
  }
  // A separate loop, so that no unit starts fighting before both sides are complete.
  for (Monster* unit : units) unit->StartFight();
  auto side = [&](bool enemy) {
    int alive = 0;
    // Adds 1 for each unit of the side with health left. It walks Monster::All instead of units,
    // so it does not depend on the stored pointers staying valid once a unit has fallen.
    for (Monster* unit : Monster::All()) alive += unit->IsEnemy() == enemy && unit->Hp() > 0;
    return alive;
  };
  double seconds = 0;
  // The loop runs on past the 60 seconds allowed below, up to 120, so a slow battle is reported
  // with its measured time while an endless one still stops.
  while (side(false) > 0 && side(true) > 0 && seconds < 120) {
    world.Frame(1.0 / 30);
    seconds += 1.0 / 30;
  }
  // A draw with both sides down also counts as a decision; running out of time with both alive
  // does not.
  EXPECT_TRUE(side(false) == 0 || side(true) == 0);
  EXPECT_LT(seconds, 60.0) << "battle took " << seconds;
  RecordProperty("battleSeconds", std::to_string(seconds));
  EXPECT_GT(seconds, 2.0) << "a level-1 hero cannot fall in a blow or two";
}

TEST(HeroDisplayTest, ShowsBothRigsOfTheKindWithoutAUnit) {
  engine::World world;
  for (MonsterType kind : {MonsterType::Melee, MonsterType::Ranged}) {
    engine::GameObject* display = HeroDisplay::Build(kind, nullptr);
    auto rigs = display->GetComponentsInChildren<HeroActionController>(true);
    ASSERT_EQ(rigs.size(), 2u);
    // No Monster may be in the tree, so the calls below show that a rig can change level and play
    // a stage on its own.
    EXPECT_EQ(display->GetComponentInChildren<Monster>(true), nullptr);
    for (HeroActionController* rig : rigs) {
      EXPECT_TRUE(rig->ChangeLevel(6, false));
      rig->PlayStage(HeroActionType::Victory);
      // PlayStage takes an enum value while the animator works with names, so this checks that the
      // two agree for Victory.
      EXPECT_EQ(rig->animator->CurrentStateName(), "Victory");
    }
  }
}

}  // namespace
