// mergeforge_icon OUT_DIR: draws the game's application icon (two crossed swords over a rounded
// blue tile) at every size the desktop's hicolor theme asks for, as
// OUT_DIR/hicolor/<N>x<N>/apps/<APP_ID>.png. Drawn by code at build time; no artwork file to keep.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include <glm/glm.hpp>

#include "engine/image/sdl_png.h"

namespace {

// The widths and heights drawn, in pixels. main puts each into its folder name as well, so a new
// entry also makes a new NxN folder.
constexpr int SIZES[] = {16, 24, 32, 48, 64, 128, 256, 512};
// Samples along each side of a pixel, so a pixel averages 4 x 4 = 16 calls of Shade.
constexpr int SUPERSAMPLES = 4;

using glm::vec2;
using glm::vec4;

// Distance from p to the nearest point of the line a-b. Clamping h to 0..1 stops at the ends, so
// comparing with a radius gives a bar with round caps. a and b must differ, or the division is
// 0/0.
float Segment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h);
}

// Signed distance to the outline of a tile centred on (0.5, 0.5): negative inside, zero on the
// edge. With half 0.47 and radius 0.11 the centre gives 0 - 0.36 - 0.11 = -0.47.
float RoundedSquare(vec2 p, float half, float radius) {
  vec2 q = glm::abs(p - vec2(0.5f)) - vec2(half - radius);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Takes and returns colours not multiplied by alpha; two clear inputs return early, as there is no
// alpha to divide by.
vec4 Over(vec4 top, vec4 bottom) {
  float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return vec4(0);
  glm::vec3 c = (glm::vec3(top) * top.a + glm::vec3(bottom) * bottom.a * (1 - top.a)) / a;
  return vec4(c, a);
}

// One sword from the hilt at `hilt` towards `tip`: blade, guard and grip, lit along the blade.
vec4 Sword(vec2 p, vec2 hilt, vec2 tip) {
  vec2 along = glm::normalize(tip - hilt);
  vec2 across(-along.y, along.x);
  vec4 out(0);
  if (Segment(p, hilt + along * 0.05f, tip) < 0.035f) {
    // The sign tells which side of the centre line p is on, giving the blade a light and a dark
    // half.
    float side = glm::dot(p - hilt, across);
    out = side > 0 ? vec4(0.93f, 0.95f, 0.98f, 1) : vec4(0.70f, 0.75f, 0.82f, 1);
  }
  // Each later part overwrites the earlier ones where they overlap, so the guard covers the foot
  // of the blade.
  if (Segment(p, hilt + across * 0.1f, hilt - across * 0.1f) < 0.028f) {
    out = vec4(0.98f, 0.78f, 0.22f, 1);
  }
  if (Segment(p, hilt, hilt - along * 0.13f) < 0.026f) out = vec4(0.45f, 0.26f, 0.12f, 1);
  if (glm::length(p - (hilt - along * 0.16f)) < 0.038f) out = vec4(0.98f, 0.78f, 0.22f, 1);
  return out;
}

vec4 Shade(vec2 p) {
  vec4 color(0);
  if (RoundedSquare(p, 0.47f, 0.11f) < 0) {
    float t = p.y;
    color = vec4(glm::mix(glm::vec3(0.18f, 0.36f, 0.78f), glm::vec3(0.10f, 0.14f, 0.42f), t), 1);
    // Distances between -0.025 and 0 form the golden rim just inside the tile's edge.
    if (RoundedSquare(p, 0.47f, 0.11f) > -0.025f) color = vec4(0.98f, 0.78f, 0.22f, 1);
  }
  color = Over(Sword(p, vec2(0.27f, 0.76f), vec2(0.80f, 0.20f)), color);
  color = Over(Sword(p, vec2(0.73f, 0.76f), vec2(0.20f, 0.20f)), color);
  return color;
}

engine::Image Draw(int size) {
  engine::Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      vec4 sum(0);
      for (int sy = 0; sy < SUPERSAMPLES; ++sy) {
        for (int sx = 0; sx < SUPERSAMPLES; ++sx) {
          vec2 p((x + (sx + 0.5f) / SUPERSAMPLES) / size, (y + (sy + 0.5f) / SUPERSAMPLES) / size);
          vec4 c = Shade(p);
          // Colours are weighted by alpha, so clear samples, which are black, don't darken the
          // edges. With 8 of 16 samples opaque red, the means are red 0.5 and alpha 0.5; dividing
          // below restores red to 1 and stores alpha as 128.
          sum += vec4(glm::vec3(c) * c.a, c.a);
        }
      }
      sum /= float(SUPERSAMPLES * SUPERSAMPLES);
      auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
      };
      glm::vec3 c = sum.a > 0 ? glm::vec3(sum) / sum.a : glm::vec3(0);
      image.SetPixel(x, y, {byte(c.r), byte(c.g), byte(c.b), byte(sum.a)});
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mergeforge_icon OUT_DIR APP_ID\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int size : SIZES) {
    std::string dir = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path file = out / "hicolor" / dir / "apps" / (std::string(argv[2]) + ".png");
    // The first failure ends the run with status 1; sizes already written stay on disk.
    if (!engine::SdlPng::Write(file, Draw(size))) {
      std::cerr << "mergeforge_icon: cannot write " << file.string() << "\n";
      return 1;
    }
  }
  return 0;
}
