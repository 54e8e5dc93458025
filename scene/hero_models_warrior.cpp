// The Warrior: broad, crimson cloth, a sword in the right hand and a shield on the left forearm;
// its ranks add helm, plate, shoulder guards, a cape and an aura, in ever brighter metal.
#include "scene/hero_models_warrior.h"

#include <cmath>

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using K = HeroModelKit;

namespace {

const Color CLOTH = K::Hex(0xB3261E);
const Color WOOD = K::Hex(0x8A5A32);

// Tests with >= add pieces that later ranks keep; the == tests at 4, 5 and 6 swap the ornament:
// horns, then a plume, then crystals. Rank 0 gets only a cloth band with its knot and returns
// before any metal is used.
void Helmet(int rank, GameObject* h) {
  const K::RankLook& look = K::Rank(rank);
  if (rank == 0) {
    K::Ring(h, CLOTH, {0, 0.035f, 0}, 0.138f, 0.04f);
    K::Ball(h, CLOTH, {0, 0.03f, -0.15f}, {0.06f, 0.06f, 0.05f});
    return;
  }
  float size = rank >= 5 ? 0.34f : 0.32f;
  K::Ball(h, look.metal, {0, 0.05f, -0.01f}, {size, rank == 1 ? 0.22f : 0.27f, size - 0.01f});
  K::Ring(h, look.trim, {0, 0.02f, 0}, 0.152f, 0.03f);
  if (rank >= 2) {
    K::Box(h, look.metal, {0, -0.01f, 0.152f}, {0.03f, 0.12f, 0.025f});
    for (float side : {-1.0f, 1.0f}) {
      K::Box(h, look.metal, {0.13f * side, -0.05f, 0.05f}, {0.05f, 0.13f, 0.11f});
    }
  }
  if (rank >= 3) K::Box(h, look.trim, {0, 0.18f, -0.01f}, {0.04f, 0.08f, 0.27f});
  if (rank == 4) {
    for (float side : {-1.0f, 1.0f}) {
      K::Spike(h, look.trim, {0.17f * side, 0.15f, 0}, {0.06f, 0.22f, 0.06f}, {0, 0, -38 * side});
    }
    K::Crystal(h, look.gem, {0, 0.08f, 0.165f}, {0.05f, 0.08f, 0.04f});
  }
  if (rank == 5) {
    Color plume = K::Hex(0xE0261C);
    K::Ball(h, plume, {0, 0.23f, -0.04f}, {0.07f, 0.12f, 0.24f});
    K::Ball(h, plume, {0, 0.17f, -0.19f}, {0.06f, 0.16f, 0.1f});
    K::Box(h, K::Hex(0x2A1A10), {0, 0.03f, 0.168f}, {0.2f, 0.022f, 0.02f});
  }
  if (rank == 6) {
    for (int i = 0; i < 5; ++i) {
      // Gives 18°, 54°, 90°, 126° and 162°, an arc over the front half of the head. The sine is
      // largest at 90°, so the middle crystal stands furthest forward, at z 0.11.
      float a = 3.1415927f * (0.1f + 0.2f * static_cast<float>(i));
      K::Crystal(h, look.gem, {0.13f * std::cos(a), 0.17f, 0.13f * std::sin(a) - 0.02f},
                 {0.05f, 0.15f, 0.05f});
    }
    K::Crystal(h, look.trim, {0, 0.27f, 0}, {0.08f, 0.2f, 0.08f});
  }
}

void Armour(int rank, GameObject* a) {
  const K::RankLook& look = K::Rank(rank);
  float grow = 0.01f * static_cast<float>(rank);
  K::Ball(a, look.metal, {0, 0.0f, 0.0f}, {0.43f + grow, 0.35f + grow, 0.29f + grow * 0.5f});
  K::Tube(a, rank == 0 ? K::Hex(0x3A2414) : look.trim, {0, -0.16f, 0}, {0.38f, 0.06f, 0.26f});
  K::Box(a, look.trim, {0, -0.16f, 0.13f}, {0.07f, 0.06f, 0.02f});
  if (rank >= 2) K::Tube(a, look.metal, {0, -0.1f, 0}, {0.42f + grow, 0.05f, 0.28f});
  if (rank >= 3) {
    K::Ring(a, look.trim, {0, 0.15f, 0}, 0.1f, 0.035f);
    K::Box(a, look.trim, {0, 0.04f, 0.15f}, {0.09f, 0.09f, 0.03f}, {0, 0, 45});
  }
  // Shares the diamond's centre at y 0.04 but sits 0.025 further forward, so that the plate does
  // not swallow it.
  if (rank >= 4) K::Crystal(a, look.gem, {0, 0.04f, 0.175f}, {0.07f, 0.1f, 0.05f});
  if (rank >= 5) K::Box(a, CLOTH, {0, -0.25f, 0.13f}, {0.16f, 0.18f, 0.02f});
}

void Shoulders(int rank, GameObject* s) {
  const K::RankLook& look = K::Rank(rank);
  float big = 0.13f + 0.02f * static_cast<float>(rank);
  // One body serves both shoulders: side mirrors x and flips the sign of each tilt, so the
  // ornaments lean outward left and right.
  for (float side : {-1.0f, 1.0f}) {
    Vector3 at(0.23f * side, 0.1f, 0);
    K::Ball(s, look.metal, at, {big, big * 0.6f, big});
    if (rank >= 3) K::Ring(s, look.trim, at - Vector3(0, 0.02f, 0), big * 0.48f, 0.02f);
    if (rank >= 5)
      K::Ball(s, look.metal, at + Vector3(0.03f * side, -0.05f, 0),
              {big * 0.8f, big * 0.45f, big * 0.8f});
    if (rank == 4 || rank == 5) {
      K::Spike(s, look.trim, at + Vector3(0.02f * side, 0.08f, 0), {0.05f, 0.13f, 0.05f},
               {0, 0, -25 * side});
    }
    if (rank == 6) {
      for (float z : {-0.04f, 0.04f}) {
        K::Crystal(s, look.gem, at + Vector3(0.02f * side, 0.1f, z), {0.05f, 0.2f, 0.05f},
                   {0, 0, -20 * side});
      }
    }
  }
}

// Along the slot's +y, the blade's direction; the hand grips the middle of the hilt.
void Sword(int rank, GameObject* w) {
  const K::RankLook& look = K::Rank(rank);
  // The blade starts at 0.085, just inside the guard's upper edge at 0.0875, so no gap opens. With
  // a weaponScale of 1 at rank 1, length is 0.36: the blade ends at 0.445, and the tip, placed
  // half its 0.07 height further on, starts there and ends at 0.515.
  float length = 0.36f * look.weaponScale + (rank >= 5 ? 0.06f : 0.0f);
  float width = rank >= 5 ? 0.09f : 0.05f + 0.005f * static_cast<float>(rank);
  Color blade = rank == 0 ? WOOD : look.metal;
  Color hilt = rank == 0 ? K::Hex(0x4E3420) : look.trim;
  K::Tube(w, K::Hex(0x3A2414), {0, 0, 0}, {0.035f, 0.13f, 0.035f});
  K::Ball(w, hilt, {0, -0.075f, 0}, {0.05f, 0.05f, 0.05f});
  K::Box(w, hilt, {0, 0.07f, 0}, {width + 0.1f, 0.035f, 0.045f});
  K::Box(w, blade, {0, 0.085f + length * 0.5f, 0}, {width, length, 0.022f});
  K::Spike(w, blade, {0, 0.085f + length + 0.035f, 0}, {width, 0.07f, 0.022f});
  // The strip is 0.026 thick against the blade's 0.022, so it shows on both faces.
  if (rank >= 2)
    K::Box(w, look.trim, {0, 0.09f + length * 0.4f, 0}, {0.012f, length * 0.75f, 0.026f});
  if (rank >= 4) K::Crystal(w, look.gem, {0, 0.07f, 0.025f}, {0.045f, 0.06f, 0.03f});
  if (rank == 6) {
    for (float side : {-1.0f, 1.0f}) {
      K::Crystal(w, look.gem, {0.1f * side, 0.08f, 0}, {0.04f, 0.12f, 0.04f}, {0, 0, -50 * side});
    }
  }
}

// The shield's face looks along the slot's +z.
void Shield(int rank, GameObject* s) {
  const K::RankLook& look = K::Rank(rank);
  // A tube stands along y; this quarter turn about x makes its round face look along +z.
  Vector3 flat(90, 0, 0);
  if (rank <= 2) {
    float d = 0.26f + 0.03f * static_cast<float>(rank);
    K::Tube(s, rank == 2 ? look.metal : WOOD, {0, 0, 0}, {d, 0.03f, d}, flat);
    if (rank >= 1) K::Ring(s, look.trim, {0, 0, 0.005f}, d * 0.5f, 0.03f, flat);
    K::Ball(s, rank == 0 ? K::Rank(1).metal : look.trim, {0, 0, 0.02f}, {0.08f, 0.08f, 0.05f});
    return;
  }
  float w = rank >= 5 ? 0.34f : 0.29f;
  float h = rank >= 5 ? 0.36f : 0.28f;
  K::Box(s, look.metal, {0, 0.03f, 0}, {w, h, 0.035f});
  // Turned over to point down. Its centre lies half its 0.16 height below the plate's lower edge,
  // so the two meet: at rank 3 the plate ends at -0.11 and the point at -0.27.
  K::Spike(s, look.metal, {0, 0.03f - h * 0.5f - 0.08f, 0}, {w, 0.16f, 0.035f}, {0, 0, 180});
  K::Box(s, look.trim, {0, 0.03f + h * 0.5f, 0.005f}, {w + 0.02f, 0.03f, 0.04f});
  Color emblem = rank == 5 ? K::Hex(0xD0231B) : look.trim;
  // The emblem's back, at z 0.016, is sunk into the plate, whose front is at 0.0175, so it neither
  // floats nor shares a surface with it.
  K::Box(s, emblem, {0, 0.0f, 0.022f}, {0.05f, h * 0.8f, 0.012f});
  K::Box(s, emblem, {0, 0.06f, 0.022f}, {w * 0.6f, 0.05f, 0.012f});
  if (rank >= 4) K::Crystal(s, look.gem, {0, 0.06f, 0.035f}, {0.08f, 0.1f, 0.04f});
  if (rank == 6) {
    for (float side : {-1.0f, 1.0f}) {
      K::Crystal(s, look.gem, {(w * 0.5f + 0.02f) * side, 0.12f, 0}, {0.05f, 0.16f, 0.04f},
                 {0, 0, -20 * side});
    }
  }
}

// Hangs from the upper back and falls behind the legs.
void Cape(int rank, GameObject* c) {
  const K::RankLook& look = K::Rank(rank);
  // The tilt is set on c itself, so the parts below can be placed straight down along -y and still
  // swing backward together.
  c->transform().SetLocalEulerAngles({14, 0, 0});
  Color cloth = rank == 4 ? K::Hex(0x5B2A9E) : rank == 6 ? Color{1.3f, 1.35f, 1.45f, 1} : CLOTH;
  // Counted from rank 3, the number Dress gives with this group: length goes from 0.36 to 0.60 at
  // rank 6, and the cloth's width from 0.32 to 0.38.
  float length = 0.36f + 0.08f * static_cast<float>(rank - 3);
  K::Box(c, cloth, {0, -length * 0.5f, 0},
         {0.32f + 0.02f * static_cast<float>(rank - 3), length, 0.025f});
  K::Box(c, look.trim, {0, -length, 0},
         {0.34f + 0.02f * static_cast<float>(rank - 3), 0.04f, 0.03f});
  for (float side : {-1.0f, 1.0f}) {
    K::Ball(c, look.trim, {0.14f * side, 0, 0.02f}, {0.06f, 0.06f, 0.04f});
  }
}

}  // namespace

void WarriorModel::Dress(HeroModel& model, const HeroModelParts::Bones& bones) {
  GameObject* head = HeroModelParts::Slot(model, bones.head, "slot.head", {0, 0.13f, 0});
  GameObject* chest = HeroModelParts::Slot(model, bones.chest, "slot.chest", {0, 0.06f, 0});
  // A second slot on the chest bone, higher and behind it, keeps the cape apart from the slot that
  // Armour and Shoulders share.
  GameObject* back = HeroModelParts::Slot(model, bones.chest, "slot.back", {0, 0.16f, -0.13f});
  // The quarter turn about x carries the slot's +y, along which Sword builds, onto the hand's +z.
  GameObject* weapon =
      HeroModelParts::Slot(model, bones.handR, "slot.hand.R", {0, 0, 0}, {90, 0, 0});
  GameObject* shield = HeroModelParts::Slot(model, bones.foreArmL, "slot.shield",
                                            {-0.03f, -0.12f, 0.06f}, {50, 0, 0});
  HeroModelParts::AddGroup(model, head, "helmet", 0, Helmet);
  HeroModelParts::AddGroup(model, chest, "armour", 0, Armour);
  HeroModelParts::AddGroup(model, chest, "shoulders", 1, Shoulders);
  HeroModelParts::AddGroup(model, weapon, "sword", 0, Sword);
  HeroModelParts::AddGroup(model, shield, "shield", 0, Shield);
  HeroModelParts::AddGroup(model, back, "cape", 3, Cape);
  HeroModelParts::AddAura(model, K::Hex(0xFF5A3C));
  // Fixed to the hand bone and not to the sword's slot, so its offset is written along +z, the
  // blade's direction in the hand. It stays the same at every rank.
  model.trailNodes.push_back(K::Node(bones.handR, "trail.R", {0, 0, 0.38f}));
}
