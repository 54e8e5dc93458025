// The parts box the hero models are put together from: shared primitive meshes (built once per
// process, so instantiating forty units never rebuilds geometry), helpers that hang a coloured
// piece under a node, and the look of the seven hero ranks, which all four classes follow so that
// a rank reads the same whatever the class.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

class HeroModelKit {
 public:
  static constexpr int RANKS = 7;  // Novice, Trained, Skilled, Master, Epic, Legendary, Godlike

  // The materials of a rank: armour metal, its trim, the gem colour and the weapon scale. Metals
  // climb leather → iron → steel → steel and gold → violet and gold → gold → glowing crystal.
  struct RankLook {
    engine::Color metal;
    engine::Color trim;
    engine::Color gem;
    float weaponScale;
  };
  // rank is clamped to 0..RANKS-1.
  static const RankLook& Rank(int rank);
  static const char* RankName(int rank);

  // Unit-sized shared meshes: a box of edge 1, a sphere, cylinder and cone of diameter 1 and
  // height 1, a gem of width and height 1. Scaled by the pieces below.
  static engine::MeshPtr UnitBox();
  static engine::MeshPtr UnitSphere();
  static engine::MeshPtr UnitCylinder();
  static engine::MeshPtr UnitCone();
  static engine::MeshPtr UnitGem();
  // Shapes whose proportions a scale would distort are cached per size.
  static engine::MeshPtr CapsuleMesh(float diameter, float length);
  static engine::MeshPtr TorusMesh(float radius, float thickness);

  // An empty node (a bone, a slot, a level piece's holder).
  static engine::GameObject* Node(engine::GameObject* parent, const std::string& name,
                                  engine::Vector3 position, engine::Vector3 euler = {0, 0, 0});

  // A mesh piece under parent, sized to `size` (the full extent on each axis) and turned by the
  // Euler angles in degrees.
  static engine::GameObject* Box(engine::GameObject* parent, engine::Color color,
                                 engine::Vector3 position, engine::Vector3 size,
                                 engine::Vector3 euler = {0, 0, 0});
  static engine::GameObject* Ball(engine::GameObject* parent, engine::Color color,
                                  engine::Vector3 position, engine::Vector3 size,
                                  engine::Vector3 euler = {0, 0, 0});
  static engine::GameObject* Tube(engine::GameObject* parent, engine::Color color,
                                  engine::Vector3 position, engine::Vector3 size,
                                  engine::Vector3 euler = {0, 0, 0});
  static engine::GameObject* Spike(engine::GameObject* parent, engine::Color color,
                                   engine::Vector3 position, engine::Vector3 size,
                                   engine::Vector3 euler = {0, 0, 0});
  static engine::GameObject* Crystal(engine::GameObject* parent, engine::Color color,
                                     engine::Vector3 position, engine::Vector3 size,
                                     engine::Vector3 euler = {0, 0, 0});
  // A capsule along its local Y.
  static engine::GameObject* Limb(engine::GameObject* parent, engine::Color color,
                                  engine::Vector3 position, float diameter, float length,
                                  engine::Vector3 euler = {0, 0, 0});
  // A ring in its local XZ plane.
  static engine::GameObject* Ring(engine::GameObject* parent, engine::Color color,
                                  engine::Vector3 position, float radius, float thickness,
                                  engine::Vector3 euler = {0, 0, 0});

  // Colour helpers: a colour brightened (factor > 1, may pass 1 to glow) or given an alpha.
  static engine::Color Scale(engine::Color c, float factor);
  static engine::Color WithAlpha(engine::Color c, float alpha);
  static engine::Color Hex(unsigned rgb);

 private:
  // A cylinder of diameter 1 and height 1 narrowing to topRadius, with its coarser stand-ins.
  static engine::MeshPtr RoundChain(float topRadius);
};
