#include "engine/render/still_layer.h"

#include "engine/platform/log.h"

namespace engine {
namespace {

// A layer still in use is redrawn to take in pieces that came to rest since, at most this often.
constexpr std::uint64_t REFRESH_FRAMES = 120;

}  // namespace

bool StillLayer::Circumstances::operator==(const Circumstances& other) const {
  return view.view == other.view.view && view.projection == other.view.projection &&
         view.eye == other.view.eye && view.clearColor == other.view.clearColor &&
         environment == other.environment && size == other.size;
}

StillLayer::Use StillLayer::Plan(std::uint64_t frame, const RenderView& view,
                                 const RenderEnvironment& environment, Vector2Int size,
                                 std::span<const DrawItem* const> pieces,
                                 std::vector<char>& still) {
  still.assign(pieces.size(), 0);
  Circumstances now{view, environment, size};
  if (!circumstances_ || !(*circumstances_ == now)) {
    // A new size alone (the scene drawn at another height) is no camera on the move: the layer is
    // drawn again at once.
    Circumstances resized = now;
    if (circumstances_) resized.size = circumstances_->size;
    const bool sizeOnly = circumstances_ && *circumstances_ == resized;
    circumstances_ = now;
    if (!sizeOnly) circumstancesSince_ = frame;
    valid_ = false;
    refused_ = false;
  }
  std::size_t resting = 0;
  std::size_t restingOutside = 0;
  for (const DrawItem* item : pieces) {
    if (item->key == 0) continue;
    auto [it, added] = pieces_.try_emplace(item->key);
    Piece& piece = it->second;
    const std::uint64_t mesh = item->mesh->Id();
    if (added || piece.mesh != mesh || piece.model != item->model || piece.color != item->color ||
        piece.castsShadow != item->castsShadow) {
      if (piece.inLayer) valid_ = false;
      piece = {
          mesh,  item->model, item->color, item->castsShadow, frame, added ? frame : piece.made,
          frame, false};
    }
    piece.seen = frame;
    if (!Rests(piece, frame)) continue;
    ++resting;
    if (!piece.inLayer) ++restingOutside;
  }
  std::erase_if(pieces_, [&](const auto& entry) {
    if (entry.second.seen == frame) return false;
    if (entry.second.inLayer) valid_ = false;
    return true;
  });

  // A camera on the move changes the picture every frame: the layer waits until it stands.
  if (refused_ || frame == circumstancesSince_) return Use::None;
  Use use = Use::Reuse;
  if (!valid_ || (restingOutside > 0 && frame - builtFrame_ >= REFRESH_FRAMES)) {
    if (resting == 0) {
      for (auto& [key, piece] : pieces_) piece.inLayer = false;
      valid_ = false;
      return Use::None;
    }
    for (auto& [key, piece] : pieces_) piece.inLayer = Rests(piece, frame);
    builtFrame_ = frame;
    valid_ = true;
    use = Use::Rebuild;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i]->key == 0) continue;
    still[i] = pieces_.at(pieces[i]->key).inLayer ? 1 : 0;
  }
  return use;
}

RenderTarget* StillLayer::Target(Vector2Int size) {
  if (target_ && target_->Size() == size) return target_.get();
  target_ = RenderTarget::Create(size, 1);
  if (!target_) {
    Log::Warning("the still layer's {}x{} target was refused; frames are drawn whole", size.x,
                 size.y);
    refused_ = true;
    valid_ = false;
  }
  return target_.get();
}

}  // namespace engine
