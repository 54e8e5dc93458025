// A highlight around a model (a unit being dragged): every mesh under the outline's object is
// drawn again, each side grown out by `width` world units, in `color`, behind the model, so a rim
// shows around its silhouette. Off unless enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Outline : public Component {
 public:
  bool enabled = false;
  Color color{1.0f, 0.85f, 0.2f, 1.0f};
  float width = 0.03f;

  void SetEnabled(bool value) { enabled = value; }
};

}  // namespace engine
