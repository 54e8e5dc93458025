// The Dual Wielder: slim and hooded in teal and black, a curved blade in each hand; its ranks add
// mask, harness, a trailing scarf, belt and shoulder guards, in ever brighter metal.
#include "scene/hero_models_dual_wielder.h"

#include <cmath>

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using K = HeroModelKit;

namespace {

const Color TEAL = K::Hex(0x1E6F6A);
const Color LEATHER = K::Hex(0x5A3A24);

// Rank 5 falls through to teal like the low ranks. The hood keeps that colour, while Scarf
// replaces it with red before asking here.
Color ClothOf(int rank) {
  if (rank == 4) return K::Hex(0x5B2A9E);
  if (rank == 6) return {1.2f, 1.35f, 1.45f, 1};
  return TEAL;
}

void Hood(int rank, GameObject* h) {
  const K::RankLook& look = K::Rank(rank);
  // Rank 0 wears just a headband with a knot and a loose end behind, and skips the hood.
  if (rank == 0) {
    K::Ring(h, TEAL, {0, 0.05f, 0}, 0.138f, 0.045f);
    K::Ball(h, TEAL, {0, 0.05f, -0.15f}, {0.06f, 0.06f, 0.05f});
    K::Box(h, TEAL, {0.03f, -0.02f, -0.17f}, {0.04f, 0.12f, 0.015f}, {0, 0, 20});
    return;
  }
  Color cloth = ClothOf(rank);
  K::Ball(h, cloth, {0, 0.03f, -0.045f}, {0.31f, 0.32f, 0.3f});
  K::Spike(h, cloth, {0, 0.0f, -0.2f}, {0.1f, 0.14f, 0.06f}, {-120, 0, 0});
  // The mask sits in front of the face with its centre below the eyes, leaving most of them
  // visible.
  if (rank >= 2) K::Box(h, look.metal, {0, -0.045f, 0.125f}, {0.2f, 0.07f, 0.03f});
  if (rank >= 3) K::Ring(h, look.trim, {0, 0.07f, -0.02f}, 0.158f, 0.025f);
  if (rank >= 4) {
    for (float side : {-1.0f, 1.0f}) {
      // The roll's sign follows the side, so both horns lean outward.
      K::Spike(h, look.trim, {0.1f * side, 0.17f, -0.02f}, {0.045f, 0.14f, 0.045f},
               {0, 0, -30 * side});
    }
  }
  if (rank >= 5) {
    for (float side : {-1.0f, 1.0f}) {
      K::Spike(h, look.metal, {0.05f * side, 0.12f, -0.18f}, {0.04f, 0.2f, 0.03f},
               {-60, 0, -15 * side});
    }
  }
  if (rank == 6) {
    for (float side : {-1.0f, 1.0f}) {
      // The slot is 0.13 above the head bone, so 0.01 here is the height of the body's eyes at
      // 0.14. With the same x and a z 0.01 further forward, these gems cover them.
      K::Ball(h, look.gem, {0.055f * side, 0.01f, 0.128f}, {0.05f, 0.04f, 0.03f});
    }
  }
}

void Harness(int rank, GameObject* a) {
  const K::RankLook& look = K::Rank(rank);
  Color base = rank == 0 ? K::Hex(0x174F4C) : rank <= 2 ? LEATHER : look.metal;
  K::Ball(a, base, {0, 0, 0}, {0.37f, 0.33f, 0.27f});
  // Slightly deeper than the harness body, 0.29 against 0.27, so the strap shows on the front and
  // back.
  K::Box(a, rank == 0 ? K::Hex(0x0F2E2C) : look.trim, {0, 0.0f, 0.0f}, {0.05f, 0.44f, 0.29f},
         {0, 0, 35});
  if (rank >= 2) K::Box(a, look.metal, {0, 0.06f, 0.13f}, {0.26f, 0.11f, 0.04f});
  if (rank >= 3) K::Ring(a, look.trim, {0, 0.14f, 0}, 0.095f, 0.03f);
  if (rank >= 4) K::Crystal(a, look.gem, {0, 0.06f, 0.16f}, {0.06f, 0.09f, 0.04f});
}

// A curved blade along the slot's +y: two straight runs bent forward, then the point.
void Blade(int rank, GameObject* w) {
  const K::RankLook& look = K::Rank(rank);
  // The later positions are fractions of this length, so the blade keeps its joints at any weapon
  // scale.
  float length = 0.28f * look.weaponScale;
  Color steel = rank == 0 ? K::Hex(0x8C7A62) : look.metal;
  Color hilt = rank == 0 ? K::Hex(0x3A2414) : look.trim;
  K::Tube(w, K::Hex(0x1A1A1A), {0, 0, 0}, {0.03f, 0.11f, 0.03f});
  K::Box(w, hilt, {0, 0.065f, 0}, {0.03f, 0.03f, 0.12f});
  // The width grows from 0.045 at rank 0 to 0.069 at rank 6.
  float width = 0.045f + 0.004f * static_cast<float>(rank);
  // The two runs overlap to hide the bend. At length 0.28 this one ends near y 0.251, and the
  // next, before its tilt, begins near 0.240. Shortening either share opens a gap.
  K::Box(w, steel, {0, 0.08f + length * 0.3f, 0.005f}, {0.018f, length * 0.62f, width});
  K::Box(w, steel, {0, 0.08f + length * 0.78f, 0.03f}, {0.018f, length * 0.42f, width}, {18, 0, 0});
  K::Spike(w, steel, {0, 0.08f + length + 0.03f, 0.058f}, {0.018f, 0.08f, width}, {30, 0, 0});
  // Wider than the blade, 0.022 against 0.018, so the trim along the back shows from both sides.
  if (rank >= 3)
    K::Box(w, look.trim, {0, 0.08f + length * 0.3f, -0.02f}, {0.022f, length * 0.5f, 0.01f});
  if (rank >= 4) K::Crystal(w, look.gem, {0, 0.065f, 0}, {0.04f, 0.05f, 0.04f});
  if (rank == 6) K::Crystal(w, look.gem, {0, 0.05f, -0.07f}, {0.035f, 0.12f, 0.035f}, {-60, 0, 0});
}

void Scarf(int rank, GameObject* s) {
  const K::RankLook& look = K::Rank(rank);
  Color cloth = rank == 5 ? K::Hex(0xC0261C) : ClothOf(rank);
  // Runs from 0.34 at rank 2 to 0.58 at rank 6. The 2 matches the first rank Dress gives this
  // group, so the two belong together.
  float length = 0.34f + 0.06f * static_cast<float>(rank - 2);
  for (float side : {-1.0f, 1.0f}) {
    // The node carries the tilt, so cloth and hem are placed along its own y axis and the tail
    // swings from its top. The tails lean back by 28 degrees and spread outward by 12.
    GameObject* tail = K::Node(s, "tail", {0.05f * side, 0, 0}, {28, 0, 12 * side});
    K::Box(tail, cloth, {0, -length * 0.5f, 0}, {0.07f, length, 0.015f});
    if (rank >= 5) K::Box(tail, look.trim, {0, -length, 0}, {0.08f, 0.03f, 0.02f});
  }
  K::Ball(s, cloth, {0, 0, 0.02f}, {0.12f, 0.07f, 0.06f});
}

void Belt(int rank, GameObject* b) {
  const K::RankLook& look = K::Rank(rank);
  K::Tube(b, rank <= 2 ? K::Hex(0x2E1E12) : look.trim, {0, 0.03f, 0}, {0.29f, 0.05f, 0.22f});
  for (float side : {-1.0f, 1.0f}) {
    K::Box(b, LEATHER, {0.12f * side, 0.0f, 0.06f}, {0.06f, 0.07f, 0.05f});
  }
  if (rank >= 3) {
    for (float side : {-1.0f, 1.0f}) {
      K::Box(b, look.metal, {0.14f * side, -0.06f, -0.05f}, {0.03f, 0.18f, 0.04f}, {-20, 0, 0});
    }
  }
}

void Guards(int rank, GameObject* s) {
  const K::RankLook& look = K::Rank(rank);
  for (float side : {-1.0f, 1.0f}) {
    // These hang on the chest slot and not on the arm bones, so they do not follow a raised arm.
    Vector3 at(0.19f * side, 0.1f, 0);
    K::Ball(s, look.metal, at, {0.13f, 0.08f, 0.13f});
    if (rank >= 4) {
      K::Spike(s, look.trim, at + Vector3(0.02f * side, 0.06f, 0), {0.04f, 0.12f, 0.04f},
               {0, 0, -30 * side});
    }
    if (rank == 6) {
      // Leans further out than the spike, 40 degrees against 30, and sits higher and behind it, so
      // the two stay distinct.
      K::Crystal(s, look.gem, at + Vector3(0.03f * side, 0.09f, -0.03f), {0.04f, 0.16f, 0.04f},
                 {0, 0, -40 * side});
    }
  }
}

}  // namespace

void DualWielderModel::Dress(HeroModel& model, const HeroModelParts::Bones& bones) {
  GameObject* head = HeroModelParts::Slot(model, bones.head, "slot.head", {0, 0.13f, 0});
  GameObject* chest = HeroModelParts::Slot(model, bones.chest, "slot.chest", {0, 0.06f, 0});
  GameObject* back = HeroModelParts::Slot(model, bones.chest, "slot.back", {0, 0.2f, -0.12f});
  GameObject* hips = HeroModelParts::Slot(model, bones.hips, "slot.hips", {0, 0, 0});
  GameObject* right =
      HeroModelParts::Slot(model, bones.handR, "slot.hand.R", {0, 0, 0}, {90, 0, 0});
  GameObject* left = HeroModelParts::Slot(model, bones.handL, "slot.hand.L", {0, 0, 0}, {90, 0, 0});
  HeroModelParts::AddGroup(model, head, "hood", 0, Hood);
  HeroModelParts::AddGroup(model, chest, "harness", 0, Harness);
  HeroModelParts::AddGroup(model, right, "blade.R", 0, Blade);
  HeroModelParts::AddGroup(model, left, "blade.L", 0, Blade);
  HeroModelParts::AddGroup(model, back, "scarf", 2, Scarf);
  HeroModelParts::AddGroup(model, hips, "belt", 1, Belt);
  // Shares the chest slot with the harness, but as a separate group, so both can show at the same
  // rank.
  HeroModelParts::AddGroup(model, chest, "guards", 3, Guards);
  HeroModelParts::AddAura(model, K::Hex(0x2FD6C8));
  // The offset runs along the hand's z, the direction the slot's quarter turn gives the blade, so
  // the node lies on the blade's line. Change that turn and this offset must change with it.
  model.trailNodes.push_back(K::Node(bones.handR, "trail.R", {0, 0, 0.3f}));
  model.trailNodes.push_back(K::Node(bones.handL, "trail.L", {0, 0, 0.3f}));
}
