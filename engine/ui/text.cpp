/*
 * Turns a label's fields into the settings TextLayout works from. A rectangle can shrink the font:
 * the text is measured, scaled down and measured again.
 */
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

Vector2 Text::PreferredSize() const {
  // wrap and pixelScale keep their defaults, so this is the unwrapped size measured at one pixel
  // per unit.
  TextSettings settings;
  settings.fontSize = fontSize;
  settings.bold = bold;
  settings.lineSpacing = lineSpacing;
  return TextLayout::Measure(text, settings);
}

TextSettings Text::SettingsFor(Vector2 rectSize, float pixelScale) const {
  TextSettings settings;
  settings.fontSize = fontSize;
  settings.bold = bold;
  settings.alignment = alignment;
  settings.wrap = wrap;
  settings.lineSpacing = lineSpacing;
  settings.pixelScale = pixelScale;
  if (!shrinkToFit || rectSize.x <= 0 || rectSize.y <= 0) return settings;
  // Measured at the drawing scale; two rounds because the pixel size snaps to whole pixels.
  for (int round = 0; round < 2; ++round) {
    const Vector2 size = TextLayout::Measure(text, settings, rectSize.x);
    if (size.x <= rectSize.x && size.y <= rectSize.y) break;
    // The tighter side decides, less 2%: a text 200 wide in a width of 100, with height to spare,
    // takes 36 to 36 * 0.5 * 0.98 = 17.64.
    const float fit =
        std::min(size.x > 0 ? rectSize.x / size.x : 1.0f, size.y > 0 ? rectSize.y / size.y : 1.0f);
    settings.fontSize = std::max(1.0f, settings.fontSize * fit * 0.98f);
  }
  return settings;
}

}  // namespace engine
