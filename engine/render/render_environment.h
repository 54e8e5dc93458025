// The light and air of a rendered scene: a sky gradient, one sun, hemisphere ambient light and
// distance fog that fades into the sky's horizon colour. Colours are sRGB as a designer picks them.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct RenderEnvironment {
  Color skyZenith{0.36f, 0.62f, 0.90f, 1.0f};
  Color skyHorizon{0.80f, 0.89f, 0.97f, 1.0f};
  // Points from the scene towards the sun; need not be normalised.
  Vector3 sunDirection{-0.35f, 1.0f, -0.45f};
  Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  float sunIntensity = 0.85f;
  Color ambientSky{0.62f, 0.70f, 0.82f, 1.0f};
  Color ambientGround{0.40f, 0.36f, 0.32f, 1.0f};
  float ambientIntensity = 0.55f;
  float specular = 0.18f;
  float fogStart = 18.0f;
  float fogEnd = 40.0f;
  // Sun shadows fall inside a square of this half-size around the centre; 0 strength turns them
  // off.
  float shadowStrength = 0.75f;
  Vector3 shadowCenter{0.0f, 0.0f, 0.0f};
  float shadowRadius = 8.0f;
  int shadowMapSize = 1024;
  // Darkens the picture's corners by this much.
  float vignette = 0.18f;

  bool operator==(const RenderEnvironment&) const = default;
};

}  // namespace engine
