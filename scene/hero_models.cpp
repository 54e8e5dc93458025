/*
 * Assembles a complete hero: a rig node, a skeleton of nested bone nodes with body shapes on them,
 * a resting arm pose and the class's own pieces. The class selects a set of colours and a width
 * factor, and one skeleton routine serves all four. Build's order matters, because posing and
 * dressing both use the bone pointers that BuildSkeleton returns, and the pieces are recorded in
 * the model that Build hands back.
 */
#include "scene/hero_models.h"

#include "scene/hero_models_archer.h"
#include "scene/hero_models_dual_wielder.h"
#include "scene/hero_models_mage.h"
#include "scene/hero_models_warrior.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using K = HeroModelKit;

namespace {

bool IsRanged(HeroClass heroClass) {
  return heroClass == HeroClass::Archer || heroClass == HeroClass::Mage;
}

// The stance the model stands in before any clip plays, close to each kind's idle so a display
// that shows the rest pose still looks alive: melee heroes hold their weapon raised in front,
// ranged heroes hold bow or staff upright before the chest.
void RestPose(const HeroModels::Bones& b, bool ranged) {
  // Only arm bones turn here; the rest keep the zero angles they were created with. Turns add up
  // along the chain: -10 at the shoulder and -50 at the elbow swing the right forearm about 60
  // degrees forward from hanging.
  b.upperArmR->transform().SetLocalEulerAngles({-10, 0, 10});
  b.foreArmR->transform().SetLocalEulerAngles({-50, 0, 0});
  if (ranged) {
    // The two pitches sum to -75, which the archer's bow slot cancels with its own 75, so the bow
    // stands upright here apart from the small sideways roll.
    b.upperArmL->transform().SetLocalEulerAngles({-15, 0, -10});
    b.foreArmL->transform().SetLocalEulerAngles({-60, 0, 0});
  } else {
    b.upperArmL->transform().SetLocalEulerAngles({-10, 0, -10});
    b.foreArmL->transform().SetLocalEulerAngles({-40, 0, 0});
  }
}

}  // namespace

const char* HeroModels::RigName(HeroClass heroClass) {
  switch (heroClass) {
    case HeroClass::Warrior:
      return "Warrior";
    case HeroClass::DualWielder:
      return "DualWielder";
    case HeroClass::Archer:
      return "Archer";
    case HeroClass::Mage:
      return "Mage";
  }
  // Reached only by a value outside the enum.
  return "Hero";
}

std::vector<std::string> HeroModels::BoneNames() {
  // These must match the names BuildSkeleton gives its nodes, letter for letter. The arm and leg
  // names are put together there from a prefix and L or R, so a rename has to be made in both
  // places.
  return {"hips",   "spine",      "chest",     "head",   "upperArm.L", "foreArm.L",
          "hand.L", "upperArm.R", "foreArm.R", "hand.R", "thigh.L",    "shin.L",
          "foot.L", "thigh.R",    "shin.R",    "foot.R"};
}

HeroModel HeroModels::Build(HeroClass heroClass, GameObject* parent, HeroPieces pieces) {
  HeroModel model;
  // Copied in before dressing, since AddPieces decides from it whether to build pieces at once.
  model.pieces = pieces;
  model.rig = K::Node(parent, RigName(heroClass), {0, 0, 0});
  model.root = K::Node(model.rig, "root", {0, 0, 0});
  // The values below follow Body's field order: skin, torso, sleeve, pants, boots, hair, bulk. Six
  // of them share a type, so swapping two still compiles.
  Body body{};
  switch (heroClass) {
    case HeroClass::Warrior:
      body = {K::Hex(0xF1C27D),
              K::Hex(0xB3261E),
              K::Hex(0x8E1D17),
              K::Hex(0x4A3B30),
              K::Hex(0x3A2A1E),
              K::Hex(0x5A3A1E),
              1.12f};
      break;
    case HeroClass::DualWielder:
      body = {K::Hex(0xE0AC69),
              K::Hex(0x1E6F6A),
              K::Hex(0x174F4C),
              K::Hex(0x22262B),
              K::Hex(0x17191C),
              K::Hex(0x15151A),
              0.9f};
      break;
    case HeroClass::Archer:
      body = {K::Hex(0xF3CFA0),
              K::Hex(0x3F8A2E),
              K::Hex(0x2F6B22),
              K::Hex(0x6B4A2B),
              K::Hex(0x4A3220),
              K::Hex(0xC8902E),
              0.95f};
      break;
    case HeroClass::Mage:
      body = {K::Hex(0xF6D3B0),
              K::Hex(0x2A44B8),
              K::Hex(0x22379A),
              K::Hex(0x1C2A6E),
              K::Hex(0x2B2140),
              K::Hex(0xE8E8EE),
              0.95f};
      break;
  }
  Bones bones = BuildSkeleton(model.root, body);
  RestPose(bones, IsRanged(heroClass));
  if (IsRanged(heroClass)) {
    // Hangs on the chest bone, so it moves with the body. Melee classes keep the null pointer,
    // which users of the field must expect.
    model.bulletStartPos = K::Node(bones.chest, "bulletStartPos", {0, 0.08f, 0.42f});
  }
  switch (heroClass) {
    case HeroClass::Warrior:
      WarriorModel::Dress(model, bones);
      break;
    case HeroClass::DualWielder:
      DualWielderModel::Dress(model, bones);
      break;
    case HeroClass::Archer:
      ArcherModel::Dress(model, bones);
      break;
    case HeroClass::Mage:
      MageModel::Dress(model, bones);
      break;
  }
  return model;
}

HeroModels::Bones HeroModels::BuildSkeleton(GameObject* root, const Body& body) {
  Bones b{};
  // Bulk scales widths, sideways offsets and limb diameters but no joint height, so bones sit
  // equally high in every class. The shoulder offset of 0.2 becomes 0.224 at bulk 1.12 and 0.18 at
  // 0.9.
  float w = body.bulk;
  // The hip height fits the leg chain: 0.62 - 0.03 - 0.29 - 0.27 puts the foot bone at 0.03, and
  // the underside of its box at 0.03 + 0.005 - 0.035 = 0. Change a leg step and this must follow.
  b.hips = K::Node(root, "hips", {0, 0.62f, 0});
  K::Ball(b.hips, body.pants, {0, 0, 0}, {0.28f * w, 0.17f, 0.2f});
  b.spine = K::Node(b.hips, "spine", {0, 0.07f, 0});
  K::Ball(b.spine, body.torso, {0, 0.05f, 0}, {0.27f * w, 0.22f, 0.2f});
  b.chest = K::Node(b.spine, "chest", {0, 0.17f, 0});
  K::Ball(b.chest, body.torso, {0, 0.06f, 0}, {0.36f * w, 0.36f, 0.24f});

  b.head = K::Node(b.chest, "head", {0, 0.24f, 0});
  K::Limb(b.head, body.skin, {0, 0.0f, 0}, 0.09f, 0.12f);
  K::Ball(b.head, body.skin, {0, 0.13f, 0.0f}, {0.27f, 0.28f, 0.26f});
  K::Ball(b.head, body.hair, {0, 0.19f, -0.025f}, {0.28f, 0.17f, 0.26f});
  Color eye = K::Hex(0x1A1A22);
  for (float side : {-1.0f, 1.0f}) {
    // At this offset 0.118 lies about on the surface of the head ball, so roughly half of each eye
    // stands out.
    K::Ball(b.head, eye, {0.055f * side, 0.14f, 0.118f}, {0.042f, 0.05f, 0.03f});
  }

  // Each bone is the child of the one before, so turning the upper arm carries the forearm and
  // hand. The results go straight into the Bones fields passed by reference.
  auto arm = [&](float side, GameObject*& upper, GameObject*& fore, GameObject*& hand) {
    const char* s = side < 0 ? "L" : "R";
    upper = K::Node(b.chest, std::string("upperArm.") + s, {0.2f * w * side, 0.14f, 0});
    K::Ball(upper, body.sleeve, {0, 0, 0}, {0.13f * w, 0.13f, 0.13f});
    K::Limb(upper, body.sleeve, {0, -0.12f, 0}, 0.1f * w, 0.26f);
    fore = K::Node(upper, std::string("foreArm.") + s, {0, -0.25f, 0});
    K::Limb(fore, body.sleeve, {0, -0.1f, 0}, 0.09f * w, 0.23f);
    hand = K::Node(fore, std::string("hand.") + s, {0, -0.22f, 0});
    K::Ball(hand, body.skin, {0, 0, 0}, {0.1f, 0.1f, 0.1f});
  };
  // Side -1 is the left, at negative x.
  arm(-1, b.upperArmL, b.foreArmL, b.handL);
  arm(1, b.upperArmR, b.foreArmR, b.handR);

  auto leg = [&](float side, GameObject*& thigh, GameObject*& shin, GameObject*& foot) {
    const char* s = side < 0 ? "L" : "R";
    thigh = K::Node(b.hips, std::string("thigh.") + s, {0.085f * w * side, -0.03f, 0});
    K::Limb(thigh, body.pants, {0, -0.14f, 0}, 0.13f * w, 0.32f);
    shin = K::Node(thigh, std::string("shin.") + s, {0, -0.29f, 0});
    K::Limb(shin, body.boots, {0, -0.13f, 0}, 0.11f * w, 0.3f);
    foot = K::Node(shin, std::string("foot.") + s, {0, -0.27f, 0});
    K::Box(foot, body.boots, {0, 0.005f, 0.04f}, {0.12f * w, 0.07f, 0.2f});
  };
  leg(-1, b.thighL, b.shinL, b.footL);
  leg(1, b.thighR, b.shinR, b.footR);
  return b;
}
