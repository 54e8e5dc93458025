// The glyphs the UI has drawn, rasterized once (per face, pixel size and outline) and packed in
// rows into one coverage page that the UI renderer keeps on the GPU. A full page is started afresh
// at the next frame; what does not fit in the meantime is skipped for that frame.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {

class UiGlyphAtlas {
 public:
  static constexpr int PAGE_SIZE = 2048;

  struct Entry {
    int x = 0, y = 0, width = 0, height = 0;  // in the page, rows from the top
    int left = 0, top = 0;                    // from the pen on the baseline, y up
  };

  UiGlyphAtlas();

  // The glyph's place, rasterizing it on first use; nullptr when the face is missing or the page
  // is full. An empty entry (a space) has zero width.
  const Entry* Find(bool bold, int pixelSize, int outline, char32_t codepoint);
  // Starts a fresh page when the last one filled up.
  void BeginFrame();

  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Changes whenever the page's pixels do.
  std::uint64_t Version() const { return version_; }
  // The rows changed since the last TakeDirtyRows, as [first, end); empty when none.
  std::pair<int, int> TakeDirtyRows();
  std::size_t GlyphCount() const { return entries_.size(); }

 private:
  using Key = std::tuple<bool, int, int, char32_t>;
  void Clear();

  std::vector<std::uint8_t> pixels_;
  std::map<Key, Entry> entries_;
  int cursorX_ = 0, cursorY_ = 0, rowHeight_ = 0;
  bool full_ = false;
  int dirtyBegin_ = 0, dirtyEnd_ = PAGE_SIZE;  // the first upload sends the whole page
  std::uint64_t version_ = 1;
};

}  // namespace engine
