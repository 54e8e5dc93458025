// Makes its object visible: a mesh drawn with the object's world matrix in one colour. The renderer
// only reads it; colour tweens drive it through ColorTarget.
#pragma once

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

  Color GetColor() const override { return color; }
  void SetColor(const Color& value) override { color = value; }
};

}  // namespace engine
