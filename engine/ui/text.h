// A text label of the UI: DejaVu Sans at a size in canvas units, a colour with alpha (colour and
// alpha tweens drive it), an alignment in its rectangle, bold, and an outline or a drop shadow so
// numbers stay readable over the board. Takes no raycasts unless asked to.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic {
 public:
  enum class Effect { None, Outline, Shadow };

  Text() { raycastTarget = false; }
  explicit Text(std::string value, float size = 36.0f, Color tint = {1, 1, 1, 1})
      : text(std::move(value)), fontSize(size) {
    raycastTarget = false;
    color = tint;
  }

  std::string text;
  float fontSize = 36.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  // Breaks lines at spaces to fit the rectangle's width.
  bool wrap = false;
  // Scales the font down (never up) until the text fits its rectangle.
  bool shrinkToFit = false;
  float lineSpacing = 1.0f;
  Effect effect = Effect::None;
  Color effectColor{0, 0, 0, 1};
  // Outline thickness, or the shadow's offset down and to the right, in canvas units.
  float effectSize = 3.0f;

  // The size the text takes at fontSize, unwrapped, in canvas units.
  Vector2 PreferredSize() const;
  // The settings it is laid out with inside a rectangle of that size (shrinkToFit applied).
  TextSettings SettingsFor(Vector2 rectSize, float pixelScale) const;
};

}  // namespace engine
