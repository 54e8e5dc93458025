#include "engine/render/ui_glyph_atlas.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/ui/font.h"

namespace engine {
namespace {

// Space around each glyph so linear filtering never reads a neighbour.
constexpr int PADDING = 1;

}  // namespace

UiGlyphAtlas::UiGlyphAtlas() : pixels_(static_cast<std::size_t>(PAGE_SIZE) * PAGE_SIZE, 0) {}

void UiGlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  entries_.clear();
  cursorX_ = cursorY_ = rowHeight_ = 0;
  full_ = false;
  dirtyBegin_ = 0;
  dirtyEnd_ = PAGE_SIZE;
  ++version_;
}

std::pair<int, int> UiGlyphAtlas::TakeDirtyRows() {
  const std::pair<int, int> rows{dirtyBegin_, dirtyEnd_};
  dirtyBegin_ = PAGE_SIZE;
  dirtyEnd_ = 0;
  return rows;
}

void UiGlyphAtlas::BeginFrame() {
  if (full_) {
    Log::Info("glyph atlas full after {} glyphs; starting it afresh", entries_.size());
    Clear();
  }
}

const UiGlyphAtlas::Entry* UiGlyphAtlas::Find(bool bold, int pixelSize, int outline,
                                              char32_t codepoint) {
  const Key key{bold, pixelSize, outline, codepoint};
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  if (full_) return nullptr;
  const Font* font = Font::Get(bold, pixelSize);
  if (!font) return nullptr;
  const Font::GlyphBitmap bitmap = font->Rasterize(codepoint, outline);
  Entry entry;
  entry.left = bitmap.left;
  entry.top = bitmap.top;
  if (bitmap.width > 0 && bitmap.height > 0) {
    if (bitmap.width + PADDING > PAGE_SIZE || bitmap.height + PADDING > PAGE_SIZE) return nullptr;
    if (cursorX_ + bitmap.width + PADDING > PAGE_SIZE) {
      cursorX_ = 0;
      cursorY_ += rowHeight_;
      rowHeight_ = 0;
    }
    if (cursorY_ + bitmap.height + PADDING > PAGE_SIZE) {
      full_ = true;
      return nullptr;
    }
    entry.x = cursorX_;
    entry.y = cursorY_;
    entry.width = bitmap.width;
    entry.height = bitmap.height;
    for (int row = 0; row < bitmap.height; ++row) {
      std::copy_n(
          bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
          pixels_.begin() + static_cast<std::ptrdiff_t>(entry.y + row) * PAGE_SIZE + entry.x);
    }
    dirtyBegin_ = std::min(dirtyBegin_, entry.y);
    dirtyEnd_ = std::max(dirtyEnd_, entry.y + entry.height);
    cursorX_ += bitmap.width + PADDING;
    rowHeight_ = std::max(rowHeight_, bitmap.height + PADDING);
    ++version_;
  }
  return &entries_.emplace(key, entry).first->second;
}

}  // namespace engine
