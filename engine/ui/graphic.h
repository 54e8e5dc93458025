// The base of every UI element that draws something (images, raw images, text): a colour with
// alpha that colour and alpha tweens drive, and whether the element takes pointer raycasts.
#pragma once

#include "engine/core/color_target.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

class Graphic : public Component, public ColorTarget {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  Color GetColor() const override { return color; }
  void SetColor(const Color& value) override { color = value; }

  // The RectTransform on the same object, or nullptr.
  RectTransform* rectTransform() const;
};

}  // namespace engine
