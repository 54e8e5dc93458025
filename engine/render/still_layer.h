// The part of the picture that stands still: the opaque pieces that have neither moved, changed nor
// gone for a while, drawn once with the sky into a colour and depth target of their own while the
// camera, the light and the picture's size stay as they are. A frame then starts from a copy of it
// and draws only what moves over it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_item.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_target.h"
#include "engine/render/render_view.h"

namespace engine {

class StillLayer {
 public:
  // Frames a piece stays as it is before it is taken into the layer: what moves now and then (a
  // tile lit under a dragged hero) would otherwise have the layer redrawn each time.
  static constexpr std::uint64_t STILL_FRAMES = 30;
  // A piece that has moved since it was made (a rig's piece that stood for a while, a tile lit
  // once) is likely to move again: it rests this long before it is taken in, or a fight's rigs
  // would have the layer redrawn every few frames.
  static constexpr std::uint64_t RESTLESS_FRAMES = 600;

  enum class Use {
    None,     // the frame is drawn whole
    Rebuild,  // the still pieces go into the layer first, then the frame starts from it
    Reuse,    // the frame starts from the layer as it is
  };

  // Reads this frame's opaque pieces and says how the frame is drawn; still[i] is set for the
  // pieces in the layer (a piece with key 0 never is). frame counts up by one a frame.
  Use Plan(std::uint64_t frame, const RenderView& view, const RenderEnvironment& environment,
           Vector2Int size, std::span<const DrawItem* const> pieces, std::vector<char>& still);
  // The layer's target, made or resized to size; nullptr (the layer then given up until the next
  // change) when the driver refuses it.
  RenderTarget* Target(Vector2Int size);
  // Forgets the layer: the next frame is drawn whole.
  void Invalidate() { valid_ = false; }

 private:
  struct Piece {
    std::uint64_t mesh = 0;
    Matrix4x4 model{1.0f};
    Color color;
    bool castsShadow = false;
    std::uint64_t seen = 0;
    std::uint64_t made = 0;
    std::uint64_t changed = 0;
    bool inLayer = false;
  };
  struct Circumstances {
    RenderView view;
    RenderEnvironment environment;
    Vector2Int size{0, 0};
    bool operator==(const Circumstances& other) const;
  };
  static bool Rests(const Piece& piece, std::uint64_t frame) {
    const std::uint64_t rest = piece.changed == piece.made ? STILL_FRAMES : RESTLESS_FRAMES;
    return frame - piece.changed >= rest;
  }

  std::unordered_map<std::uintptr_t, Piece> pieces_;
  std::optional<Circumstances> circumstances_;
  std::uint64_t circumstancesSince_ = 0;
  std::uint64_t builtFrame_ = 0;
  bool valid_ = false;
  bool refused_ = false;
  std::unique_ptr<RenderTarget> target_;
};

}  // namespace engine
