// The glyphs the UI has drawn, rasterized once (per face, pixel size and outline) and packed in
// rows into one coverage page that the UI renderer keeps on the GPU. A full page is started afresh
// at the next frame; what does not fit in the meantime is skipped for that frame. The page itself
// lives only in the texture: each new glyph is handed over once as a small upload, so the 4 MB
// page is not held a second time on the CPU.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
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

  // A new glyph's coverage with a clear border of one texel around it (cut at the page's edges),
  // rows from the top. The border makes the filtered lookups at the glyph's edges read zero
  // whatever an earlier page left in the texture there.
  struct Upload {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
  };
  // The glyphs placed since the last call, for the texture; each is handed over once.
  std::vector<Upload> TakeUploads();
  std::size_t GlyphCount() const { return entries_.size(); }
  // The page's rows from the top that hold glyphs or their borders; the rest is untouched.
  int RowsInUse() const { return cursorY_ + rowHeight_; }

 private:
  using Key = std::tuple<bool, int, int, char32_t>;
  void Clear();

  std::map<Key, Entry> entries_;
  std::vector<Upload> uploads_;
  int cursorX_ = 0, cursorY_ = 0, rowHeight_ = 0;
  bool full_ = false;
};

}  // namespace engine
