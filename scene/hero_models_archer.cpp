// The Archer: green tunic and hood, a bow held upright in the left hand, a quiver on the back; its
// ranks add leather and plate, a longer bow, more arrows, a cape and an aura.
#include "scene/hero_models_archer.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using K = HeroModelKit;

namespace {

const Color GREEN = K::Hex(0x3F8A2E);
const Color LEATHER = K::Hex(0x6B4A2B);
const Color WOOD = K::Hex(0x8A5A32);

void Hood(int rank, GameObject* h) {
  const K::RankLook& look = K::Rank(rank);
  // Ranks 0 and 3 have headgear of their own and return early, so the code after them sees only
  // ranks 1, 2, 4, 5 and 6.
  if (rank == 0) {
    K::Ring(h, LEATHER, {0, 0.05f, 0}, 0.138f, 0.035f);
    return;
  }
  if (rank == 3) {
    // The feathered hunter's cap.
    K::Ball(h, GREEN, {0, 0.09f, -0.01f}, {0.3f, 0.16f, 0.3f});
    K::Spike(h, GREEN, {0, 0.06f, 0.14f}, {0.26f, 0.1f, 0.04f}, {-100, 0, 0});
    K::Ring(h, look.trim, {0, 0.06f, -0.01f}, 0.15f, 0.025f);
    K::Box(h, K::Hex(0xD0231B), {0.1f, 0.16f, -0.1f}, {0.02f, 0.24f, 0.05f}, {-35, 0, -20});
    return;
  }
  Color cloth = rank == 4 ? K::Hex(0x5B2A9E) : rank >= 5 ? look.metal : GREEN;
  // Larger than the head but set back: its front reaches z 0.105, while the face reaches 0.13, so
  // the face stays uncovered.
  K::Ball(h, cloth, {0, 0.03f, -0.045f}, {0.31f, 0.32f, 0.3f});
  K::Spike(h, cloth, {0, 0.02f, -0.2f}, {0.1f, 0.16f, 0.06f}, {-115, 0, 0});
  if (rank == 2)
    K::Box(h, K::Hex(0xEDE6D6), {0.12f, 0.12f, -0.08f}, {0.02f, 0.2f, 0.05f}, {-30, 0, -25});
  if (rank >= 4) {
    K::Ring(h, look.trim, {0, 0.06f, -0.01f}, 0.158f, 0.025f);
    K::Crystal(h, look.gem, {0, 0.07f, 0.16f}, {0.05f, 0.08f, 0.04f});
  }
  if (rank >= 5) {
    Color wing = rank == 6 ? look.trim : K::Hex(0xFFF8E8);
    for (float side : {-1.0f, 1.0f}) {
      // Both the offset and the roll change sign with the side, which mirrors the wings and leans
      // them outward.
      K::Box(h, wing, {0.17f * side, 0.12f, -0.04f}, {0.02f, 0.18f, 0.1f}, {-20, 0, -25 * side});
      K::Box(h, wing, {0.19f * side, 0.06f, -0.08f}, {0.02f, 0.14f, 0.08f}, {-35, 0, -40 * side});
    }
  }
}

void Tunic(int rank, GameObject* a) {
  const K::RankLook& look = K::Rank(rank);
  Color base = rank == 0 ? GREEN : rank <= 2 ? LEATHER : look.metal;
  K::Ball(a, base, {0, 0, 0}, {0.38f, 0.33f, 0.27f});
  // At 0.29 deep the strap is thicker than the 0.27 tunic, so it shows by 0.01 at the front and at
  // the back.
  K::Box(a, K::Hex(0x3A2414), {0, 0, 0}, {0.04f, 0.44f, 0.29f}, {0, 0, -35});
  K::Tube(a, rank <= 2 ? K::Hex(0x3A2414) : look.trim, {0, -0.16f, 0}, {0.33f, 0.05f, 0.24f});
  if (rank >= 2) {
    // One guard, over the bow arm.
    Vector3 at(-0.2f, 0.1f, 0);
    K::Ball(a, look.metal, at, {0.15f, 0.09f, 0.15f});
    if (rank >= 4)
      K::Spike(a, look.trim, at + Vector3(-0.02f, 0.07f, 0), {0.04f, 0.12f, 0.04f}, {0, 0, 30});
  }
  if (rank >= 3) K::Ring(a, look.trim, {0, 0.14f, 0}, 0.095f, 0.03f);
  if (rank >= 4) K::Crystal(a, look.gem, {0, 0.05f, 0.155f}, {0.06f, 0.09f, 0.04f});
}

// Upright in the slot (y up, z towards the target): the limbs bow away from the archer and the
// string runs close to the hand.
void Bow(int rank, GameObject* w) {
  const K::RankLook& look = K::Rank(rank);
  // The length of one bow half, from which the tips and the string are derived. At a weapon scale
  // of 1 it is 0.22 and the tips sit at y 0.27 and -0.27.
  float limb = 0.22f * look.weaponScale;
  Color wood = rank <= 1 ? WOOD : rank <= 3 ? K::Hex(0x5E3A1C) : look.metal;
  K::Tube(w, K::Hex(0x2E1E12), {0, 0, 0}, {0.04f, 0.1f, 0.04f});
  for (float side : {-1.0f, 1.0f}) {
    K::Limb(w, wood, {0, side * (limb * 0.5f + 0.03f), 0.02f}, 0.03f, limb + 0.02f,
            {side * 18, 0, 0});
    Vector3 tip(0, side * (limb + 0.05f), -0.015f);
    if (rank >= 1)
      K::Ball(w, rank == 1 ? K::Rank(1).metal : look.trim, tip, {0.035f, 0.04f, 0.035f});
    if (rank >= 2)
      K::Spike(w, look.trim, tip + Vector3(0, side * 0.035f, -0.01f), {0.025f, 0.06f, 0.025f},
               {side < 0 ? 180.0f : 0.0f, 0, 0});
  }
  // The string's length is twice the tip height of limb + 0.05, so it spans exactly from tip to
  // tip at any weapon scale.
  K::Tube(w, K::Hex(0xF2EFE6), {0, 0, -0.035f}, {0.007f, 2 * limb + 0.1f, 0.007f});
  if (rank >= 4) K::Crystal(w, look.gem, {0, 0, 0.04f}, {0.045f, 0.07f, 0.04f});
  if (rank == 6) {
    for (float side : {-1.0f, 1.0f}) {
      K::Crystal(w, look.gem, {0, side * 0.09f, 0.05f}, {0.03f, 0.12f, 0.03f}, {side * 30, 0, 0});
    }
  }
}

// Slung diagonally across the back with the feathers up over the right shoulder.
void Quiver(int rank, GameObject* q) {
  const K::RankLook& look = K::Rank(rank);
  // Turns the holder of this rank and not the slot, so the slot's own placement is untouched.
  q->transform().SetLocalEulerAngles({0, 0, -25});
  Color body = rank <= 2 ? LEATHER : rank == 3 ? K::Hex(0x4E3420) : look.metal;
  K::Tube(q, body, {0, 0, 0}, {0.1f, 0.3f, 0.1f});
  if (rank >= 3) {
    K::Ring(q, look.trim, {0, 0.13f, 0}, 0.052f, 0.02f);
    K::Ring(q, look.trim, {0, -0.1f, 0}, 0.052f, 0.02f);
  }
  // Two arrows at rank 0 up to eight at rank 6, which fits the three by three grid below.
  int arrows = 2 + rank;
  Color feather = rank == 6 ? look.gem : rank >= 4 ? look.trim : K::Hex(0xEDE6D6);
  for (int i = 0; i < arrows; ++i) {
    // The remainder picks the column and the whole division the row. Arrow 7 gets column 1 and row
    // 2, so x is 0 and z is 0.025. A tenth arrow would start a fourth row at z 0.05, on the rim of
    // the quiver.
    float x = -0.03f + 0.06f * static_cast<float>(i % 3) / 2.0f;
    float z = -0.025f + 0.05f * static_cast<float>(i / 3) / 2.0f;
    K::Tube(q, WOOD, {x, 0.18f, z}, {0.01f, 0.1f, 0.01f});
    K::Box(q, feather, {x, 0.22f, z}, {0.012f, 0.05f, 0.03f});
  }
  if (rank >= 5) K::Crystal(q, look.gem, {0, 0, -0.055f}, {0.04f, 0.06f, 0.03f});
}

void Cape(int rank, GameObject* c) {
  const K::RankLook& look = K::Rank(rank);
  // A positive turn about x swings the hanging end backwards, away from the legs.
  c->transform().SetLocalEulerAngles({12, 0, 0});
  // Dress starts this group at rank 4, so the last branch means rank 6; its components above 1
  // make the cloth glow.
  Color cloth = rank == 4   ? K::Hex(0x2F6B22)
                : rank == 5 ? K::Hex(0x1F4A18)
                            : Color{1.2f, 1.4f, 1.3f, 1};
  // Lengths are 0.42, 0.48 and 0.54 for ranks 4, 5 and 6. Placing the centre at half the length
  // keeps the top edge at the slot while the hem moves down.
  float length = 0.42f + 0.06f * static_cast<float>(rank - 4);
  K::Box(c, cloth, {0, -length * 0.5f, -0.02f}, {0.3f, length, 0.02f});
  K::Box(c, look.trim, {0, -length, -0.02f}, {0.32f, 0.035f, 0.025f});
}

}  // namespace

void ArcherModel::Dress(HeroModel& model, const HeroModelParts::Bones& bones) {
  // Slots come first because a group needs one to hang on. The order of the calls below fixes the
  // group indices, from 0 for the hood to 5 for the aura.
  GameObject* head = HeroModelParts::Slot(model, bones.head, "slot.head", {0, 0.13f, 0});
  GameObject* chest = HeroModelParts::Slot(model, bones.chest, "slot.chest", {0, 0.06f, 0});
  GameObject* back = HeroModelParts::Slot(model, bones.chest, "slot.back", {0.02f, 0.08f, -0.17f});
  GameObject* cape = HeroModelParts::Slot(model, bones.chest, "slot.cape", {0, 0.17f, -0.12f});
  // Upright whenever the hand is turned 75° forward, as it is while the bow is held.
  GameObject* bow = HeroModelParts::Slot(model, bones.handL, "slot.hand.L", {0, 0, 0}, {75, 0, 0});
  HeroModelParts::AddGroup(model, head, "hood", 0, Hood);
  HeroModelParts::AddGroup(model, chest, "tunic", 0, Tunic);
  HeroModelParts::AddGroup(model, bow, "bow", 0, Bow);
  HeroModelParts::AddGroup(model, back, "quiver", 0, Quiver);
  // Ranks 0 to 3 get a null entry here, so Cape is not called for them.
  HeroModelParts::AddGroup(model, cape, "cape", 4, Cape);
  HeroModelParts::AddAura(model, K::Hex(0x7CE05A));
}
