// The Mage: a blue robe and pointed hat, a staff held upright in the left hand; its ranks lengthen
// the robe, raise the hat, add a mantle, a floating orb, a grander staff head and an aura.
#include "scene/hero_models_mage.h"

#include <cmath>

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using K = HeroModelKit;

namespace {

const Color BLUE = K::Hex(0x2A44B8);
const Color WOOD = K::Hex(0x7A4E2A);

// Ranks 0 to 3, and any number without a case here, stay BLUE. Rank 6 has components above 1, so
// it is brighter than plain white. Hat and Robe both take their cloth from here, so they match at
// every rank.
Color RobeOf(int rank) {
  if (rank == 4) return K::Hex(0x5B2A9E);
  if (rank == 5) return K::Hex(0xF4F0E6);
  if (rank == 6) return {1.15f, 1.3f, 1.5f, 1};
  return BLUE;
}

// Rank 0 gets a plain cap and returns early, so the code below can count on rank 1 or more. From
// there height grows by 0.05 a rank, from 0.27 at rank 1 to 0.52 at rank 6.
void Hat(int rank, GameObject* h) {
  const K::RankLook& look = K::Rank(rank);
  Color cloth = RobeOf(rank);
  if (rank == 0) {
    K::Ball(h, cloth, {0, 0.04f, -0.03f}, {0.3f, 0.28f, 0.29f});
    return;
  }
  float height = 0.22f + 0.05f * static_cast<float>(rank);
  K::Tube(h, cloth, {0, 0.06f, 0}, {0.44f + 0.01f * static_cast<float>(rank), 0.02f, 0.44f});
  // The node carries the 12° backward lean and the cone stands half its height above it, so the
  // base stays put and only the tip swings back.
  GameObject* cone = K::Node(h, "crown", {0, 0.07f, 0}, {-12, 0, 0});
  K::Spike(cone, cloth, {0, height * 0.5f, 0}, {0.27f, height, 0.27f});
  if (rank >= 2)
    K::Tube(h, rank >= 3 ? look.trim : K::Hex(0x1C2A6E), {0, 0.085f, 0}, {0.275f, 0.04f, 0.275f});
  if (rank >= 3)
    K::Crystal(h, rank >= 4 ? look.gem : look.trim, {0, 0.1f, 0.14f}, {0.06f, 0.08f, 0.04f});
  if (rank >= 5) {
    for (int i = 0; i < 3; ++i) {
      float y = 0.05f + height * (0.25f + 0.2f * static_cast<float>(i));
      K::Ball(cone, look.trim, {0, y, 0.135f - y * 0.45f}, {0.035f, 0.035f, 0.035f});
    }
  }
  // This ring hangs on h, outside the leaning node, so it repeats the -12 itself.
  if (rank == 6) K::Ring(h, look.trim, {0, height + 0.16f, -0.06f}, 0.12f, 0.025f, {-12, 0, 0});
}

// A skirt hung from the hips; it reaches lower with every rank.
void Robe(int rank, GameObject* r) {
  const K::RankLook& look = K::Rank(rank);
  float length = 0.36f + 0.04f * static_cast<float>(rank);
  float hem = 0.36f + 0.02f * static_cast<float>(rank);
  Color cloth = RobeOf(rank);
  // The cone's apex hides inside the torso; only the flaring part shows.
  K::Spike(r, cloth, {0, 0.22f - (length + 0.3f) * 0.5f, 0}, {hem, length + 0.3f, hem * 0.85f});
  Color trim = rank == 0 ? K::Hex(0x1C2A6E) : look.trim;
  // The cone's top is fixed at 0.22, so all growth goes downward: the hem is at -0.44 at rank 0
  // and at -0.68 at rank 6. Keep this in step with the cone's formula above, since the ring and
  // the strip are placed from it.
  float bottom = 0.22f - length - 0.3f;
  K::Ring(r, trim, {0, bottom + 0.01f, 0}, hem * 0.47f, 0.03f);
  // Tilted to lie along the front of the cone, which at rank 0 slopes in by 0.153 over a height of
  // 0.66, about 13°.
  K::Box(r, trim, {0, bottom + length * 0.5f + 0.05f, hem * 0.25f}, {0.05f, length * 0.9f, 0.02f},
         {-14, 0, 0});
}

void Mantle(int rank, GameObject* m) {
  const K::RankLook& look = K::Rank(rank);
  Color cloth = rank >= 4 ? look.metal : K::Hex(0x1C2A6E);
  K::Ball(m, cloth, {0, 0.1f, -0.01f}, {0.44f, 0.18f, 0.3f});
  K::Ring(m, rank >= 3 ? look.trim : K::Hex(0xC9B037), {0, 0.15f, 0}, 0.1f, 0.03f);
  if (rank >= 3) K::Crystal(m, look.gem, {0, 0.1f, 0.15f}, {0.06f, 0.08f, 0.04f});
  if (rank >= 4) {
    for (float side : {-1.0f, 1.0f}) {
      K::Ball(m, look.trim, {0.2f * side, 0.11f, 0}, {0.14f, 0.09f, 0.14f});
    }
  }
  if (rank == 6) {
    for (float side : {-1.0f, 1.0f}) {
      K::Crystal(m, look.gem, {0.21f * side, 0.2f, 0}, {0.04f, 0.16f, 0.04f}, {0, 0, -25 * side});
    }
  }
}

// Upright in the slot: a shaft from below the hand to above the head, its head growing with rank.
void Staff(int rank, GameObject* s) {
  const K::RankLook& look = K::Rank(rank);
  // The foot stays at -0.32 while top climbs from 0.5 to 0.74. The shaft's height and centre
  // follow from these two ends: 0.82 and 0.09 at rank 0.
  float top = 0.5f + 0.04f * static_cast<float>(rank);
  Color shaft = rank <= 2 ? WOOD : rank == 3 ? K::Hex(0x4E2E18) : look.metal;
  K::Tube(s, shaft, {0, (top - 0.32f) * 0.5f, 0}, {0.035f, top + 0.32f, 0.035f});
  if (rank == 0) {
    K::Ball(s, WOOD, {0, top + 0.02f, 0}, {0.07f, 0.08f, 0.07f});
    return;
  }
  float gem = 0.07f + 0.018f * static_cast<float>(rank);
  if (rank >= 2) {
    for (int i = 0; i < 3; ++i) {
      // A third of a full turn in radians, which spaces the three prongs evenly round the shaft.
      float a = 2.0943951f * static_cast<float>(i);
      K::Spike(s, rank == 2 ? K::Rank(1).metal : look.trim,
               {0.035f * std::cos(a), top + 0.03f, 0.035f * std::sin(a)}, {0.025f, 0.1f, 0.025f});
    }
  }
  Color glow = K::Scale(look.gem, rank >= 5 ? 1.4f : 1.15f);
  if (rank >= 5) {
    // Lifted by half its size, so a larger gem grows upward from 0.06 above the shaft and does not
    // sink into it.
    K::Ball(s, glow, {0, top + 0.06f + gem * 0.5f, 0}, {gem, gem, gem});
  } else {
    K::Crystal(s, glow, {0, top + 0.05f + gem * 0.5f, 0}, {gem * 0.8f, gem * 1.4f, gem * 0.8f});
  }
  if (rank >= 4)
    K::Ring(s, look.trim, {0, top + 0.06f + gem * 0.5f, 0}, gem * 0.85f, 0.018f, {70, 0, 0});
  if (rank == 6) {
    K::Ring(s, look.trim, {0, top + 0.06f + gem * 0.5f, 0}, gem * 0.95f, 0.018f, {0, 0, 70});
    for (float side : {-1.0f, 1.0f}) {
      K::Crystal(s, look.gem, {0.07f * side, top - 0.02f, 0}, {0.03f, 0.12f, 0.03f},
                 {0, 0, -30 * side});
    }
  }
}

// A glowing orb floating under the right palm.
void Orb(int rank, GameObject* o) {
  const K::RankLook& look = K::Rank(rank);
  // Counts from rank 3, the number Dress gives with this group: 0.08 there, 0.125 at rank 6.
  // Change both together.
  float d = 0.08f + 0.015f * static_cast<float>(rank - 3);
  K::Ball(o, K::Scale(look.gem, 1.35f), {0, -0.1f, 0.04f}, {d, d, d});
  if (rank >= 5) K::Ring(o, look.trim, {0, -0.1f, 0.04f}, d * 0.75f, 0.012f, {30, 0, 0});
}

}  // namespace

// The slots come first because each AddGroup call takes one. The pieces are handed over as
// functions of a rank and a parent, so each draws in its slot's own coordinates and knows nothing
// of the bones.
void MageModel::Dress(HeroModel& model, const HeroModelParts::Bones& bones) {
  GameObject* head = HeroModelParts::Slot(model, bones.head, "slot.head", {0, 0.13f, 0});
  GameObject* chest = HeroModelParts::Slot(model, bones.chest, "slot.chest", {0, 0.06f, 0});
  GameObject* hips = HeroModelParts::Slot(model, bones.hips, "slot.hips", {0, 0, 0});
  // Upright whenever the hand is turned 75° forward, as it is while the staff is held.
  GameObject* staff =
      HeroModelParts::Slot(model, bones.handL, "slot.hand.L", {0, 0, 0}, {75, 0, 0});
  GameObject* orb = HeroModelParts::Slot(model, bones.handR, "slot.hand.R", {0, 0, 0});
  HeroModelParts::AddGroup(model, head, "hat", 0, Hat);
  HeroModelParts::AddGroup(model, hips, "robe", 0, Robe);
  HeroModelParts::AddGroup(model, chest, "mantle", 1, Mantle);
  HeroModelParts::AddGroup(model, staff, "staff", 0, Staff);
  HeroModelParts::AddGroup(model, orb, "orb", 3, Orb);
  HeroModelParts::AddAura(model, K::Hex(0x5A8CFF));
}
