// A UI picture: a plain colour, a texture, or a rounded panel (a colour with a corner radius whose
// corners keep their size however the panel is stretched, as a 9-slice would), each tinted by
// `color` (alpha included). A sliced texture keeps its border pixels unstretched.
//
// Named UIImage because engine::Image is the CPU picture (image/image.h) that textures are made
// of.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/texture.h"

namespace engine {

class UIImage : public Graphic {
 public:
  enum class Type { Simple, Sliced };

  UIImage() = default;
  explicit UIImage(Color tint, TexturePtr picture = nullptr) : sprite(std::move(picture)) {
    color = tint;
  }

  TexturePtr sprite;  // none: the plain colour
  // A rounded panel (with or without a sprite), in canvas units; limited to half the shorter side.
  float cornerRadius = 0.0f;
  // A frame drawn inside the panel's edge, in canvas units (0: none).
  float borderWidth = 0.0f;
  Color borderColor{0, 0, 0, 1};
  Type type = Type::Simple;
  // For Sliced: left, bottom, right, top border of the sprite in its pixels, drawn at
  // pixelsPerUnit sprite pixels per canvas unit.
  Vector4 sliceBorder{0, 0, 0, 0};
  float pixelsPerUnit = 1.0f;
  // Simple sprites only: fit inside the rectangle without distortion, centred.
  bool preserveAspect = false;

  // sizeDelta = the sprite's pixel size (nothing without a sprite or a RectTransform).
  void SetNativeSize();
};

}  // namespace engine
