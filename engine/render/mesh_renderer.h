// Makes its object visible: a mesh drawn with the object's world matrix in one colour. The renderer
// only reads it; colour tweens drive it through ColorTarget.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/color_target.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component, public ColorTarget {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, Color color) : mesh(std::move(mesh)), color(color) {}

  MeshPtr mesh;
  Color color{1, 1, 1, 1};
  // Off for pieces whose shadow would fall where nobody sees it (a floor tile's on the floor
  // under it): the shadow pass skips them.
  bool castShadows = true;

  // Numbered in creation order: a run that builds the same scene shares the shadow casters out
  // between frames the same way, where an address would change from run to run and with it the
  // picture of a --fixed-clock run.
  std::uint64_t drawKey = NextDrawKey();

  Color GetColor() const override { return color; }
  void SetColor(const Color& value) override { color = value; }

 protected:
  // Its destructor lets go of the mesh and nothing else; a unit's shown pieces are mostly these.
  bool FreeingCanWait() const override { return true; }

 private:
  static std::uint64_t NextDrawKey() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
  }
};

}  // namespace engine
