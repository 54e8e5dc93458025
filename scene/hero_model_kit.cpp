/*
 * Makes the coloured pieces that figures are assembled from: each shape function picks a shared
 * mesh and Place hangs it on a new child object. Boxes, balls, tubes, spikes and crystals stretch
 * a mesh of unit size through the object's scale, while limbs and rings get a mesh built to
 * measure, so that their roundness is not distorted. Meshes sit in function statics, made on first
 * use and reused afterwards. Most round ones carry a chain of coarser versions for when they are
 * drawn small.
 */
#include "scene/hero_model_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/transform.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"

using engine::Color;
using engine::GameObject;
using engine::MeshFactory;
using engine::MeshPtr;
using engine::Vector3;

namespace {

// Millimetre keys keep the cache small while every authored size gets its own mesh.
std::pair<int, int> Key(float a, float b) {
  // Rounding, not truncation, keeps a product such as 69.9999 at 70. Sizes of 0.1196 and 0.1204
  // both give 120 and share one mesh, built with the measures of whichever was asked for first.
  return {static_cast<int>(std::lround(a * 1000.0f)), static_cast<int>(std::lround(b * 1000.0f))};
}

GameObject* Place(GameObject* parent, MeshPtr mesh, Color color, Vector3 position, Vector3 scale,
                  Vector3 euler) {
  GameObject* object = GameObject::Create("mesh", parent);
  object->transform().SetLocalPosition(position);
  object->transform().SetLocalEulerAngles(euler);
  object->transform().SetLocalScale(scale);
  object->AddComponent<engine::MeshRenderer>(std::move(mesh), color);
  return object;
}

}  // namespace

const HeroModelKit::RankLook& HeroModelKit::Rank(int rank) {
  // Entries stand in rank order and line up with the names in RankName. The crystal row is written
  // as floats because its channels go above 1, which Hex cannot produce.
  static const std::array<RankLook, RANKS> looks{{
      {Hex(0x7A5232), Hex(0x4E3420), Hex(0x9AC4D8), 1.00f},  // leather and wood
      {Hex(0x6E7278), Hex(0x4A4D52), Hex(0x7FB2E0), 1.08f},  // iron
      {Hex(0xB4BDC8), Hex(0x7E8894), Hex(0x55A8FF), 1.16f},  // steel
      {Hex(0xC2CAD4), Hex(0xF2BE2E), Hex(0x3DE07A), 1.24f},  // steel and gold
      {Hex(0x7B44D6), Hex(0xF5C542), Hex(0xFF4FD8), 1.32f},  // violet and gold
      {Hex(0xFFC22E), Hex(0xFFF1C2), Hex(0xFF3B2E), 1.42f},  // gold
      {{0.62f, 1.25f, 1.55f, 1}, {1.5f, 1.5f, 1.6f, 1}, {1.4f, 0.9f, 1.8f, 1}, 1.55f},  // crystal
  }};
  // Out-of-range ranks take the nearest end: -2 gives the first look and 9 the last.
  return looks[static_cast<std::size_t>(std::clamp(rank, 0, RANKS - 1))];
}

const char* HeroModelKit::RankName(int rank) {
  static const char* names[RANKS] = {"Novice", "Trained",   "Skilled", "Master",
                                     "Epic",   "Legendary", "Godlike"};
  return names[std::clamp(rank, 0, RANKS - 1)];
}

MeshPtr HeroModelKit::UnitBox() {
  // A box has no curve to simplify, so it needs no coarser versions.
  static MeshPtr mesh = MeshFactory::Box({1, 1, 1});
  return mesh;
}

// Each stand-in keeps its outline within about half a pixel of the finer shape at the sizes it is
// drawn (n facets around a circle d pixels across stray by d/2 (1 - cos(pi/n))); on the board most
// of a unit's pieces (joints, eyes, studs, straps) are only a few pixels wide.
MeshPtr HeroModelKit::UnitSphere() {
  static MeshPtr mesh = [] {
    // The chain is built from the coarsest up, as each WithCoarser call needs the next coarser
    // mesh ready.
    MeshPtr speck = MeshFactory::Sphere(0.5f, 4, 3);
    MeshPtr tiny = engine::Mesh::WithCoarser(*MeshFactory::Sphere(0.5f, 6, 4), speck, 3.4f);
    MeshPtr small = engine::Mesh::WithCoarser(*MeshFactory::Sphere(0.5f, 8, 5), tiny, 7.0f);
    MeshPtr medium = engine::Mesh::WithCoarser(*MeshFactory::Sphere(0.5f, 10, 7), small, 13.0f);
    // The last argument is the size in pixels up to which the coarser mesh may stand in. By the
    // formula above, 10 facets at 20 pixels stray by 10 * (1 - cos 18°), about 0.49 of a pixel.
    return engine::Mesh::WithCoarser(*MeshFactory::Sphere(0.5f, 14, 9), medium, 20.0f);
  }();
  return mesh;
}

// Cylinders and cones with 12, 8, 6 and 4 sides.
MeshPtr HeroModelKit::RoundChain(float topRadius) {
  // The base radius stays 0.5; only the top varies, 0.5 making a cylinder and 0 a cone. Every
  // level has to use the same topRadius, or the shape would change as it shrinks on screen.
  MeshPtr four = MeshFactory::Cylinder(0.5f, topRadius, 1.0f, 4);
  MeshPtr six =
      engine::Mesh::WithCoarser(*MeshFactory::Cylinder(0.5f, topRadius, 1.0f, 6), four, 3.4f);
  MeshPtr eight =
      engine::Mesh::WithCoarser(*MeshFactory::Cylinder(0.5f, topRadius, 1.0f, 8), six, 7.5f);
  return engine::Mesh::WithCoarser(*MeshFactory::Cylinder(0.5f, topRadius, 1.0f, 12), eight, 13.0f);
}

MeshPtr HeroModelKit::UnitCylinder() {
  static MeshPtr mesh = RoundChain(0.5f);
  return mesh;
}

MeshPtr HeroModelKit::UnitCone() {
  static MeshPtr mesh = RoundChain(0.0f);
  return mesh;
}

MeshPtr HeroModelKit::UnitGem() {
  static MeshPtr mesh = MeshFactory::Gem(0.5f, 1.0f, 6);
  return mesh;
}

MeshPtr HeroModelKit::CapsuleMesh(float diameter, float length) {
  static std::map<std::pair<int, int>, MeshPtr> cache;
  // This is a reference into the map: a new key starts as null, and the assignment below fills the
  // cache entry itself.
  MeshPtr& mesh = cache[Key(diameter, length)];
  if (!mesh) {
    // The length counts the round ends, so it cannot be less than the diameter: 0.1 long and 0.2
    // thick becomes 0.2, a plain ball.
    float height = std::max(length, diameter);
    MeshPtr tiny = MeshFactory::Capsule(diameter * 0.5f, height, 4);
    MeshPtr small =
        engine::Mesh::WithCoarser(*MeshFactory::Capsule(diameter * 0.5f, height, 6), tiny, 3.4f);
    MeshPtr medium =
        engine::Mesh::WithCoarser(*MeshFactory::Capsule(diameter * 0.5f, height, 8), small, 10.0f);
    mesh = engine::Mesh::WithCoarser(*MeshFactory::Capsule(diameter * 0.5f, height, 10), medium,
                                     16.0f);
  }
  return mesh;
}

MeshPtr HeroModelKit::TorusMesh(float radius, float thickness) {
  static std::map<std::pair<int, int>, MeshPtr> cache;
  MeshPtr& mesh = cache[Key(radius, thickness)];
  if (!mesh) {
    // The thickness is the full width of the tube, so half of it is passed as the radius: 0.04
    // gives 0.02.
    MeshPtr coarse = MeshFactory::Torus(radius, thickness * 0.5f, 8, 3);
    MeshPtr medium = engine::Mesh::WithCoarser(*MeshFactory::Torus(radius, thickness * 0.5f, 12, 4),
                                               coarse, 8.0f);
    mesh = engine::Mesh::WithCoarser(*MeshFactory::Torus(radius, thickness * 0.5f, 20, 6), medium,
                                     16.0f);
  }
  return mesh;
}

// A pivot without a mesh. Its scale is left alone, so pieces hung under it keep their own sizes.
GameObject* HeroModelKit::Node(GameObject* parent, const std::string& name, Vector3 position,
                               Vector3 euler) {
  GameObject* node = GameObject::Create(name, parent);
  node->transform().SetLocalPosition(position);
  node->transform().SetLocalEulerAngles(euler);
  return node;
}

// The size becomes the scale of the returned object, and children would inherit it. Hang further
// pieces on a Node rather than on a stretched piece; the same holds for Ball, Tube, Spike and
// Crystal.
GameObject* HeroModelKit::Box(GameObject* parent, Color color, Vector3 position, Vector3 size,
                              Vector3 euler) {
  return Place(parent, UnitBox(), color, position, size, euler);
}

GameObject* HeroModelKit::Ball(GameObject* parent, Color color, Vector3 position, Vector3 size,
                               Vector3 euler) {
  return Place(parent, UnitSphere(), color, position, size, euler);
}

GameObject* HeroModelKit::Tube(GameObject* parent, Color color, Vector3 position, Vector3 size,
                               Vector3 euler) {
  return Place(parent, UnitCylinder(), color, position, size, euler);
}

GameObject* HeroModelKit::Spike(GameObject* parent, Color color, Vector3 position, Vector3 size,
                                Vector3 euler) {
  return Place(parent, UnitCone(), color, position, size, euler);
}

GameObject* HeroModelKit::Crystal(GameObject* parent, Color color, Vector3 position, Vector3 size,
                                  Vector3 euler) {
  return Place(parent, UnitGem(), color, position, size, euler);
}

// The measures are already in the mesh, so the scale stays 1 and the ends remain round at any
// length.
GameObject* HeroModelKit::Limb(GameObject* parent, Color color, Vector3 position, float diameter,
                               float length, Vector3 euler) {
  return Place(parent, CapsuleMesh(diameter, length), color, position, Vector3(1), euler);
}

GameObject* HeroModelKit::Ring(GameObject* parent, Color color, Vector3 position, float radius,
                               float thickness, Vector3 euler) {
  return Place(parent, TorusMesh(radius, thickness), color, position, Vector3(1), euler);
}

// Alpha is kept and nothing is clamped, so a factor above 1 can push a channel past 1.
Color HeroModelKit::Scale(Color c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Color HeroModelKit::WithAlpha(Color c, float alpha) {
  return {c.r, c.g, c.b, alpha};
}

// Takes red from the high byte, then green and blue: 0x7A5232 gives 122, 82 and 50, or about
// 0.478, 0.322 and 0.196. Bits above the lower 24 are ignored and the colour is opaque.
Color HeroModelKit::Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          1.0f};
}
