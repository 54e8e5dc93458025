/*
 * Builds three backgrounds for the board out of simple shapes and hands them back switched off, so
 * the caller decides which one to show. Each builder makes a map node, lays the ground, then
 * sprinkles props at spots that a Scatter picks outside the board; ponds have fixed places. A map
 * has one Scatter with a fixed seed, and all its random choices come from that single run of
 * numbers. The order and number of draws is therefore part of the layout: one draw more or less
 * changes what comes after it on that map, but not the other maps.
 */
#include "scene/maps.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "scene/hero_model_kit.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using K = HeroModelKit;

namespace {

// A small generator of its own: the maps always look the same and never draw from the game's
// seeded random numbers, which decide the battles.
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed) {}
  float Next() {
    // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus, so overflow here
    // is intended.
    state_ = state_ * 1664525u + 1013904223u;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
    // always below 1. As a first draw, seed 11 gives the state 1032213998, then 4032085, then
    // about 0.24.
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
  // A point on the ground. Its two draws are sequenced here because the order of a call's
  // arguments is the compiler's choice (GCC and Clang differ), and the layout must not be:
  // z first, then x, as the desktop build has always drawn them.
  Vector3 Flat(float x0, float x1, float y, float z0, float z1) {
    const float z = Range(z0, z1);
    const float x = Range(x0, x1);
    return {x, y, z};
  }

  // A spot around the board, outside the area it keeps clear: along the two sides or beyond the
  // enemy's back row, where the tilted camera sees it.
  Vector3 Spot() {
    // Draws again until a point falls outside the clear area. Each miss uses up two numbers, so
    // changing the Maps::CLEAR limits shifts the rest of the layout too. The loop can end only
    // while those limits leave part of the range free.
    for (;;) {
      Vector3 p = Flat(-6.5f, 6.5f, 0.0f, -3.0f, 14.0f);
      bool onBoard =
          std::abs(p.x) < Maps::CLEAR_X && p.z > Maps::CLEAR_Z_MIN && p.z < Maps::CLEAR_Z_MAX;
      if (!onBoard) return p;
    }
  }

 private:
  std::uint32_t state_;
};

GameObject* Ground(GameObject* map, Color color) {
  GameObject* ground = GameObject::Create("ground", map);
  ground->transform().SetLocalPosition({0, Maps::GROUND_HEIGHT, 4.0f});
  ground->AddComponent<engine::MeshRenderer>(engine::MeshFactory::Quad({60, 60}), color);
  return ground;
}

// The height in at is ignored: a prop stands at GROUND_HEIGHT, where Ground lies, so the two move
// together.
GameObject* Prop(GameObject* map, const char* name, Vector3 at, float scale, float turn) {
  GameObject* prop = K::Node(map, name, {at.x, Maps::GROUND_HEIGHT, at.z}, {0, turn, 0});
  prop->transform().SetLocalScale(Vector3(scale));
  return prop;
}

// A prop of a scattered size and turn, drawn in that fixed order: the turn, then the size (see
// Scatter::Flat).
GameObject* Prop(GameObject* map, const char* name, Vector3 at, Scatter& s, float minScale,
                 float maxScale) {
  const float turn = s.Range(0, 360);
  const float scale = s.Range(minScale, maxScale);
  return Prop(map, name, at, scale, turn);
}

GameObject* NewMap(GameObject* parent, const std::string& name) {
  return K::Node(parent, name, {0, 0, 0});
}

void Tree(GameObject* map, Scatter& s, Vector3 at) {
  GameObject* tree = Prop(map, "tree", at, s, 0.8f, 1.3f);
  K::Tube(tree, K::Hex(0x7A5232), {0, 0.45f, 0}, {0.18f, 0.9f, 0.18f});
  Color leaves = s.Next() < 0.5f ? K::Hex(0x4E9A3A) : K::Hex(0x3F8A34);
  K::Ball(tree, leaves, {0, 1.15f, 0}, {0.95f, 0.8f, 0.95f});
  K::Ball(tree, K::Scale(leaves, 1.12f), {0.18f, 1.45f, 0.08f}, {0.6f, 0.55f, 0.6f});
}

void Rock(GameObject* map, Scatter& s, Vector3 at, Color color) {
  GameObject* rock = Prop(map, "rock", at, s, 0.5f, 1.1f);
  K::Ball(rock, color, {0, 0.12f, 0}, {0.7f, 0.42f, 0.55f}, {0, 0, 8});
  K::Ball(rock, K::Scale(color, 0.9f), {0.28f, 0.08f, 0.1f}, {0.35f, 0.25f, 0.3f});
}

void Flowers(GameObject* map, Scatter& s, Vector3 at) {
  // Picks the overload without a Scatter, so only the turn is drawn and patches keep one size.
  GameObject* patch = Prop(map, "flowers", at, 1.0f, s.Range(0, 360));
  const Color colors[] = {K::Hex(0xF2E14C), K::Hex(0xF06E9C), K::Hex(0xFFFFFF), K::Hex(0xB07CF0)};
  for (int i = 0; i < 5; ++i) {
    Vector3 p = s.Flat(-0.35f, 0.35f, 0.07f, -0.35f, 0.35f);
    // Next is below 1, so the index runs from 0 to 3: 0.9 gives 3.6, cut to 3. The remainder is a
    // second guard on the array's end.
    K::Ball(patch, colors[static_cast<int>(s.Next() * 4) % 4], p, Vector3(0.1f));
  }
}

void Cactus(GameObject* map, Scatter& s, Vector3 at) {
  GameObject* cactus = Prop(map, "cactus", at, s, 0.8f, 1.3f);
  Color green = K::Hex(0x4F9A4A);
  K::Limb(cactus, green, {0, 0.55f, 0}, 0.24f, 1.1f);
  K::Limb(cactus, green, {0.2f, 0.62f, 0}, 0.14f, 0.36f);
  K::Limb(cactus, green, {0.2f, 0.5f, 0}, 0.14f, 0.3f, {0, 0, 90});
  // The number is drawn whether or not the second arm is built, so each cactus uses up the same
  // count.
  if (s.Next() < 0.6f) {
    K::Limb(cactus, green, {-0.18f, 0.8f, 0}, 0.12f, 0.3f);
    K::Limb(cactus, green, {-0.13f, 0.68f, 0}, 0.12f, 0.2f, {0, 0, 90});
  }
  K::Ball(cactus, K::Hex(0xF06E9C), {0, 1.12f, 0}, Vector3(0.09f));
}

void Dune(GameObject* map, Scatter& s, Vector3 at) {
  GameObject* dune = Prop(map, "dune", at, s, 1.6f, 3.0f);
  // Centred at ground level, so the lower half is buried and a low rise is left.
  K::Ball(dune, K::Hex(0xD9B366), {0, 0, 0}, {2.2f, 0.7f, 1.3f});
}

void Pine(GameObject* map, Scatter& s, Vector3 at) {
  GameObject* pine = Prop(map, "pine", at, s, 0.8f, 1.4f);
  K::Tube(pine, K::Hex(0x6B4A2B), {0, 0.2f, 0}, {0.16f, 0.4f, 0.16f});
  Color needles = K::Hex(0x2F6B4A);
  for (int i = 0; i < 3; ++i) {
    // The tiers sit at 0.55, 0.93 and 1.31 and are 0.6 tall, so each overlaps the one below by
    // 0.22. The snow's tip, at y + 0.31, is 0.01 above the needles' tip and hides it.
    float y = 0.55f + 0.38f * static_cast<float>(i);
    float w = 0.95f - 0.22f * static_cast<float>(i);
    K::Spike(pine, needles, {0, y, 0}, {w, 0.6f, w});
    K::Spike(pine, K::Hex(0xF4F8FC), {0, y + 0.17f, 0}, {w * 0.55f, 0.28f, w * 0.55f});
  }
}

void Ice(GameObject* map, Scatter& s, Vector3 at) {
  GameObject* ice = Prop(map, "ice", at, s, 0.6f, 1.1f);
  Color crystal{0.65f, 0.9f, 1.05f, 0.85f};
  K::Crystal(ice, crystal, {0, 0.35f, 0}, {0.3f, 0.9f, 0.3f});
  K::Crystal(ice, crystal, {0.2f, 0.2f, 0.05f}, {0.2f, 0.5f, 0.2f}, {0, 0, -25});
  K::Crystal(ice, crystal, {-0.15f, 0.18f, -0.08f}, {0.18f, 0.45f, 0.18f}, {15, 0, 30});
}

void SnowMound(GameObject* map, Scatter& s, Vector3 at) {
  GameObject* mound = Prop(map, "snow", at, s, 0.8f, 1.8f);
  K::Ball(mound, K::Hex(0xFFFFFF), {0, 0, 0}, {1.4f, 0.5f, 1.0f});
}

void Pond(GameObject* map, Vector3 at, Color water, float radius) {
  GameObject* pond = Prop(map, "pond", at, 1.0f, 0);
  // The disc's underside is 0.002 above the ground, so the two surfaces do not coincide and
  // flicker.
  K::Tube(pond, water, {0, 0.012f, 0}, {radius * 2, 0.02f, radius * 1.4f});
  K::Ring(pond, K::Scale(water, 0.8f), {0, 0.012f, 0}, radius, 0.08f);
}

template <typename Place>
void Sprinkle(GameObject* map, Scatter& s, int count, Place place) {
  // The spot is drawn before place runs, and place finishes its own draws before the next spot.
  // Raising a count therefore also moves the props sprinkled later from the same Scatter.
  for (int i = 0; i < count; ++i) place(map, s, s.Spot());
}

}  // namespace

GameObject* Maps::Meadow(GameObject* parent) {
  GameObject* map = NewMap(parent, "Map Meadow");
  Ground(map, K::Hex(0x7CB85A));
  Scatter s(11);
  Sprinkle(map, s, 14, Tree);
  Sprinkle(map, s, 8,
           [](GameObject* m, Scatter& r, Vector3 at) { Rock(m, r, at, K::Hex(0x9A9A96)); });
  Sprinkle(map, s, 10, Flowers);
  Pond(map, {-5.5f, 0, 11.5f}, {0.35f, 0.6f, 0.9f, 0.9f}, 1.4f);
  return map;
}

GameObject* Maps::Desert(GameObject* parent) {
  GameObject* map = NewMap(parent, "Map Desert");
  Ground(map, K::Hex(0xE8C983));
  Scatter s(23);
  Sprinkle(map, s, 9, Dune);
  Sprinkle(map, s, 12, Cactus);
  Sprinkle(map, s, 8,
           [](GameObject* m, Scatter& r, Vector3 at) { Rock(m, r, at, K::Hex(0xB5613A)); });
  return map;
}

GameObject* Maps::Snowfield(GameObject* parent) {
  GameObject* map = NewMap(parent, "Map Snowfield");
  Ground(map, K::Hex(0xEEF4FA));
  Scatter s(37);
  Sprinkle(map, s, 14, Pine);
  Sprinkle(map, s, 8, Ice);
  Sprinkle(map, s, 8, SnowMound);
  Pond(map, {5.8f, 0, 12.0f}, {0.7f, 0.88f, 0.98f, 0.95f}, 1.5f);
  return map;
}

std::vector<GameObject*> Maps::Build(GameObject* parent) {
  // A braced list is evaluated left to right, so the maps are created in the order they have in
  // the result: Meadow, Desert, Snowfield.
  std::vector<GameObject*> maps{Meadow(parent), Desert(parent), Snowfield(parent)};
  for (GameObject* map : maps) map->SetActive(false);
  return maps;
}
