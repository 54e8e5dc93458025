/*
 * Builds popup interface trees from small nested helpers. Node and Fill make bare objects, Image,
 * Panel and Label dress them, and Ribbon, ColorButton, CloseButton and CoinAmount combine these
 * into finished widgets. Child parts take names derived from the widget's own, and each builder
 * returns the object or component a caller goes on to change. The two picture makers at the end
 * compute textures pixel by pixel; RayBurst also keeps a cache of what it has drawn.
 */
#include "scene/popups_widgets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/image/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/rect_transform.h"

namespace {

// Clamps first, since converting an out-of-range float to a byte is undefined, then adds a half so
// that truncation rounds to nearest: 0.5 gives 128, and 1 gives 255.5, cut to 255.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

engine::Color Darker(engine::Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace

engine::GameObject* PopupsWidgets::Node(const std::string& name, engine::GameObject* parent,
                                        engine::Vector2 size, engine::Vector2 position) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->sizeDelta = size;
  object->transform().SetLocalPosition({position.x, position.y, 0});
  return object;
}

engine::GameObject* PopupsWidgets::Fill(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->AddComponent<engine::RectTransform>()->Stretch();
  return object;
}

engine::GameObject* PopupsWidgets::PopupRoot(const std::string& name, engine::GameObject* canvas) {
  engine::GameObject* root = Fill(name, canvas);
  // A popup opens from half its size: a dim of three times the canvas still covers all of it,
  // HUD included, on the first frame of the opening. Beyond the canvas nothing is drawn.
  engine::GameObject* dim = Fill(name + "Dim", root);
  constexpr float W = engine::Canvas::REFERENCE_WIDTH;
  constexpr float H = engine::Canvas::REFERENCE_HEIGHT;
  // Negative margins push each edge out by a full canvas, so the dim is W + W + W across; at half
  // scale that still leaves 1.5 canvases.
  dim->GetComponent<engine::RectTransform>()->Stretch(-W, -H, -W, -H);
  // Added directly and not through Image, which would clear raycastTarget and let presses reach
  // what lies behind.
  dim->AddComponent<engine::UIImage>(engine::Color{0.02f, 0.02f, 0.06f, 0.72f});
  root->SetActive(false);
  return root;
}

engine::UIImage* PopupsWidgets::Image(const std::string& name, engine::GameObject* parent,
                                      engine::Vector2 size, engine::Vector2 position,
                                      engine::Color color, engine::TexturePtr sprite) {
  engine::GameObject* object = Node(name, parent, size, position);
  auto* image = object->AddComponent<engine::UIImage>(color, std::move(sprite));
  // Asks the component for its sprite, because the parameter has just been moved from.
  image->preserveAspect = image->sprite != nullptr;
  // Decorations must not catch presses meant for the widget they sit on; a caller who wants a
  // pressable image has to turn this back on.
  image->raycastTarget = false;
  return image;
}

engine::UIImage* PopupsWidgets::Panel(const std::string& name, engine::GameObject* parent,
                                      engine::Vector2 size, engine::Vector2 position,
                                      engine::Color color, float cornerRadius, float borderWidth,
                                      engine::Color border) {
  engine::GameObject* object = Node(name, parent, size, position);
  // A soft drop shadow first, so the panel seems to float over the dim.
  engine::GameObject* shadow = Node(name + "Shadow", object, size, {0, -14});
  auto* shade = shadow->AddComponent<engine::UIImage>(engine::Color{0, 0, 0, 0.35f});
  shade->cornerRadius = cornerRadius;
  shade->raycastTarget = false;
  auto* image = object->AddComponent<engine::UIImage>(color);
  image->cornerRadius = cornerRadius;
  image->borderWidth = borderWidth;
  image->borderColor = border;
  return image;
}

engine::Text* PopupsWidgets::Label(const std::string& name, engine::GameObject* parent,
                                   const std::string& text, float fontSize, engine::Vector2 size,
                                   engine::Vector2 position, engine::Color color) {
  engine::GameObject* object = Node(name, parent, size, position);
  auto* label = object->AddComponent<engine::Text>(text, fontSize, color);
  label->bold = true;
  label->shrinkToFit = true;
  label->effect = engine::Text::Effect::Outline;
  label->effectColor = OUTLINE;
  // The outline grows with the text but is never thinner than 2: size 70 gives 5, size 56 gives 4,
  // and below 28 the floor applies.
  label->effectSize = std::max(2.0f, fontSize / 14.0f);
  return label;
}

engine::Text* PopupsWidgets::Ribbon(const std::string& name, engine::GameObject* parent,
                                    const std::string& text, engine::Color color,
                                    engine::Vector2 position, float width) {
  engine::GameObject* ribbon = Node(name, parent, {width, 130}, position);
  // The folded ends sit behind the band, lower and darker.
  for (float side : {-1.0f, 1.0f}) {
    // At the default width of 760 the ends are centred 340 to either side and reach from 250 to
    // 430, so 50 units show past the band's edge at 380. They also hang 18 units below it.
    auto* end = Image(name + (side < 0 ? "EndL" : "EndR"), ribbon, {180, 100},
                      {side * (width * 0.5f - 40), -28}, Darker(color, 0.62f));
    end->cornerRadius = 18;
  }
  auto* band = Image(name + "Band", ribbon, {width, 120}, {0, 0}, color);
  band->cornerRadius = 26;
  band->borderWidth = 6;
  band->borderColor = Darker(color, 0.55f);
  return Label(name + "Text", ribbon, text, 70, {width - 80, 110}, {0, 4});
}

engine::Button* PopupsWidgets::ColorButton(const std::string& name, engine::GameObject* parent,
                                           engine::Vector2 size, engine::Vector2 position,
                                           engine::Color color, const std::string& caption,
                                           engine::TexturePtr icon, float fontSize) {
  engine::GameObject* object = Node(name, parent, size, position);
  // The darker lip under the face gives the button its depth.
  auto* lip = Image(name + "Lip", object, size, {0, -10}, Darker(color, 0.6f));
  lip->cornerRadius = size.y * 0.3f;
  auto* face = object->AddComponent<engine::UIImage>(color);
  face->cornerRadius = size.y * 0.3f;
  face->borderWidth = 5;
  face->borderColor = Darker(color, 0.7f);
  auto* button = object->AddComponent<engine::Button>();
  float textX = 0;
  if (icon) {
    // On a button of 400 by 120 the icon is 84 wide and centred at -200 + 42 + 24 = -134, which
    // leaves a margin of 24 on its left. The caption shifts right by 42 in a box of 400 - 120 - 30
    // = 250, so it starts at -83, clear of the icon's right edge at -92.
    const float iconSize = size.y * 0.7f;
    Image(name + "Icon", object, {iconSize, iconSize},
          {caption.empty() ? 0 : -size.x * 0.5f + iconSize * 0.5f + 24, 2}, WHITE, icon);
    textX = caption.empty() ? 0 : iconSize * 0.5f;
  }
  // An icon-only button gets no label object, so there is no name + "Text" to look up.
  if (!caption.empty()) {
    Label(name + "Text", object, caption, fontSize, {size.x - (icon ? size.y : 0) - 30, size.y},
          {textX, 2});
  }
  return button;
}

engine::Button* PopupsWidgets::CloseButton(const std::string& name, engine::GameObject* parent,
                                           engine::Vector2 position) {
  engine::GameObject* object = Node(name, parent, {110, 110}, position);
  auto* face = object->AddComponent<engine::UIImage>(RED, engine::IconFactory::Circle());
  face->borderColor = OUTLINE;
  Image(name + "Icon", object, {64, 64}, {0, 0}, WHITE, engine::IconFactory::Cross());
  return object->AddComponent<engine::Button>();
}

engine::Text* PopupsWidgets::CoinAmount(const std::string& name, engine::GameObject* parent,
                                        engine::Vector2 position, float fontSize,
                                        const std::string& text) {
  // Everything is a multiple of the font size, so the row scales as a whole. At size 50 the row is
  // 450 wide, the coin ends at -138.75 and the label box runs from -110 to 200.
  engine::GameObject* row = Node(name + "Row", parent, {fontSize * 9, fontSize * 1.5f}, position);
  Image(name + "Coin", row, {fontSize * 1.25f, fontSize * 1.25f}, {-fontSize * 3.4f, 0}, WHITE,
        engine::IconFactory::Coin());
  engine::Text* label = Label(name, row, text, fontSize, {fontSize * 6.2f, fontSize * 1.5f},
                              {fontSize * 0.9f, 0}, GOLD);
  label->alignment = engine::TextAnchor::MiddleLeft;
  return label;
}

engine::TexturePtr PopupsWidgets::RayBurst(engine::Color inner, engine::Color outer, int size) {
  static std::map<std::tuple<float, float, float, float, float, float, int>, engine::TexturePtr>
      made;
  // Alpha is left out of the key because the drawing ignores it and writes every pixel opaque.
  // Colours are compared exactly, so only identical values share a texture.
  const auto key = std::make_tuple(inner.r, inner.g, inner.b, outer.r, outer.g, outer.b, size);
  if (auto it = made.find(key); it != made.end()) return it->second;
  auto draw = [inner, outer, size] {
    engine::Image pixels(size, size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Samples pixel centres as fractions of the size, with up positive. Taking off 0.12 puts
        // the origin 0.38 of the way down the picture.
        const float dx = (x + 0.5f) / size - 0.5f, dy = 0.5f - (y + 0.5f) / size - 0.12f;
        const float radius = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        // Sixteen soft rays from a point above the centre, brighter near it.
        const float ray = 0.5f + 0.5f * std::cos(angle * 16.0f);
        // The glow reaches zero at a radius of 0.625. At radius 0.25 it is 0.6, and t then varies
        // from 0.33 between rays to 0.6 along one.
        const float glow = std::clamp(1.0f - radius * 1.6f, 0.0f, 1.0f);
        const float t = std::clamp(glow * (0.55f + 0.45f * ray), 0.0f, 1.0f);
        pixels.SetPixel(
            x, y,
            {Byte(outer.r + (inner.r - outer.r) * t), Byte(outer.g + (inner.g - outer.g) * t),
             Byte(outer.b + (inner.b - outer.b) * t), 255});
      }
    }
    return pixels;
  };
  engine::TexturePtr texture = engine::Texture::Drawn(size, size, draw, "ray_burst");
  made.emplace(key, texture);
  return texture;
}

engine::TexturePtr PopupsWidgets::SwitchFace(bool on, int width, int height) {
  auto draw = [on, width, height] {
    engine::Image pixels(width, height);
    const engine::Color track = on ? GREEN : GREY;
    const float r = height * 0.5f;
    // At the default 160 by 80, r is 40 and the knob's centre lies at x = 120 when on and 40 when
    // off. The width must not be less than the height, because std::clamp below needs its lower
    // bound to be no greater than its upper.
    const float knobX = on ? width - r : r;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        // A pill: distance to the segment between the two end centres.
        const float cx = std::clamp(px, r, width - r);
        // Signed distances, negative inside: at the default height the track's radius is 38 and
        // the knob's 31. The alphas turn them into a soft edge one pixel wide, full at -0.5 and
        // gone at 0.5.
        const float dTrack = std::hypot(px - cx, py - r) - (r - 2);
        const float dKnob = std::hypot(px - knobX, py - r) - (r - 9);
        const float aTrack = std::clamp(0.5f - dTrack, 0.0f, 1.0f);
        const float aKnob = std::clamp(0.5f - dKnob, 0.0f, 1.0f);
        const float shade = 0.85f + 0.15f * (1.0f - py / height);
        engine::Color c{track.r * shade, track.g * shade, track.b * shade, aTrack};
        // Blends towards white by the knob's coverage, so the track's top-to-bottom shading does
        // not show through the knob.
        c = {c.r + (1 - c.r) * aKnob, c.g + (1 - c.g) * aKnob, c.b + (1 - c.b) * aKnob,
             std::max(c.a, aKnob)};
        pixels.SetPixel(x, y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
      }
    }
    return pixels;
  };
  return engine::Texture::Drawn(width, height, draw, on ? "switch_on" : "switch_off");
}
