#include "engine/render/ui_glyph_atlas.h"

#include <algorithm>
#include <utility>

#include "engine/platform/log.h"
#include "engine/ui/font.h"

namespace engine {
namespace {

// Space around each glyph so linear filtering never reads a neighbour.
constexpr int PADDING = 1;

}  // namespace

UiGlyphAtlas::UiGlyphAtlas() = default;

void UiGlyphAtlas::Clear() {
  entries_.clear();
  // Uploads not yet taken belong to the page that is gone.
  uploads_.clear();
  cursorX_ = cursorY_ = rowHeight_ = 0;
  full_ = false;
}

std::vector<UiGlyphAtlas::Upload> UiGlyphAtlas::TakeUploads() {
  std::vector<Upload> taken;
  taken.swap(uploads_);
  return taken;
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
    // The border's left column and top row fall on the padding of the glyph before and of the
    // row above (or outside the page), never on another glyph's coverage.
    Upload upload;
    upload.x = std::max(entry.x - PADDING, 0);
    upload.y = std::max(entry.y - PADDING, 0);
    upload.width = entry.x + entry.width + PADDING - upload.x;
    upload.height = entry.y + entry.height + PADDING - upload.y;
    upload.coverage.assign(static_cast<std::size_t>(upload.width) * upload.height, 0);
    for (int row = 0; row < bitmap.height; ++row) {
      std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width,
                  bitmap.width,
                  upload.coverage.begin() +
                      static_cast<std::ptrdiff_t>(entry.y - upload.y + row) * upload.width +
                      (entry.x - upload.x));
    }
    uploads_.push_back(std::move(upload));
    cursorX_ += bitmap.width + PADDING;
    rowHeight_ = std::max(rowHeight_, bitmap.height + PADDING);
  }
  return &entries_.emplace(key, entry).first->second;
}

}  // namespace engine
