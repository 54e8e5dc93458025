// What the screen-space UI looks like this frame, as quads ready for the GPU: the 3D text labels,
// then every root canvas in drawing order (its elements depth first in sibling order, so later
// siblings are on top), in runs that share a picture and a kind of quad. Built on the CPU from the
// scene (reading only) and keyed by the picture objects, so it is tested without a GPU; the UI
// renderer turns the pictures into textures and the camera views into offscreen renders.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/ui_vertex.h"

namespace engine {

class Camera;
class RawImage;
class Texture;
class UiGlyphAtlas;

// A raw image that shows what its camera sees, at the size in target pixels it is drawn at.
struct UiCameraView {
  const RawImage* raw = nullptr;
  const Camera* camera = nullptr;
  Vector2Int size{1, 1};
  bool transparentBackground = false;
};

// Consecutive quads drawn with one picture and one kind of quad.
struct UiRun {
  enum class Source { White, Picture, Glyphs, CameraView };
  Source source = Source::White;
  const Texture* picture = nullptr;  // Source::Picture
  std::size_t cameraView = 0;        // Source::CameraView: its index in cameraViews
  UiVertex::Mode mode = UiVertex::TEXTURED;
  std::size_t first = 0;  // in vertices
  std::size_t count = 0;

  bool SameSampling(const UiRun& other) const {
    return source == other.source && picture == other.picture && cameraView == other.cameraView &&
           mode == other.mode;
  }
};

struct UiBatch {
  static constexpr int MAX_CAMERA_VIEW_SIDE = 4096;

  std::vector<UiVertex> vertices;  // triangle list, six a quad, in drawing order
  std::vector<UiRun> runs;
  std::vector<UiCameraView> cameraViews;  // in the order they are met

  // Reads the current world for a target of targetSize pixels; the labels are those seen through
  // mainCamera (none when it is null). Glyphs are placed in atlas, rasterized on first use.
  static UiBatch Collect(Vector2Int targetSize, const Camera* mainCamera, UiGlyphAtlas& atlas);
};

}  // namespace engine
