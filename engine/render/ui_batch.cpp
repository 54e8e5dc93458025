/*
 * Turns the current world into a flat list of textured triangles in painter's order, with no GPU
 * call. Labels are projected to screen points first, so the canvases drawn after them cover them.
 * Each canvas is then walked from its root, every element handing its children a frame (a matrix
 * from local units to target pixels) and a rectangle in that frame. Images, raw images and text
 * all end in Quad, which appends six vertices and either extends the last run or opens a new one.
 * The order of calls is therefore the order on screen.
 */
#include "engine/render/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/ui_glyph_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/planar_math.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_label_3d.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_image.h"

namespace engine {
namespace {

using planar::Affine;
using planar::Apply;
using planar::PlanarAngle;
using planar::Translation;

// Screen pixels per unit of a frame (the geometric mean of its axes' stretch).
float PixelsPerUnit(const glm::mat3& toScreen) {
  // The determinant of the 2 x 2 part is the factor by which areas grow, so its root is a length
  // factor: axes stretched by 2 and 8 give 4. The absolute value keeps mirrored frames positive.
  return std::sqrt(std::abs(glm::determinant(glm::mat2(toScreen))));
}

// Alpha is left alone, so a shaded element gets darker without getting more transparent.
Color Shade(Color c, float shade) {
  return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

// Walks the scene and turns what it shows into quads, in drawing order.
class Builder {
 public:
  Builder(UiBatch& out, UiGlyphAtlas& atlas, Vector2Int targetSize)
      : out_(out), atlas_(atlas), targetSize_(targetSize) {}

  void Labels(const Camera& camera) {
    std::vector<std::pair<float, const TextLabel3D*>> visible;
    const Vector2 size(targetSize_);
    const Matrix4x4 view = camera.worldToCameraMatrix();
    for (const TextLabel3D* label : FindObjectsOfType<TextLabel3D>()) {
      if (label->text.empty()) continue;
      const Vector4 eye = view * Vector4(label->transform().position(), 1.0f);
      if (eye.z <= camera.nearClipPlane) continue;  // behind the camera
      visible.emplace_back(eye.z, label);
    }
    // Far ones first, so nearer labels cover them.
    std::stable_sort(visible.begin(), visible.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    const Matrix4x4 projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect,
                                                       camera.nearClipPlane, camera.farClipPlane);
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    for (const auto& [depth, label] : visible) {
      const Vector4 clip = projection * view * Vector4(label->transform().position(), 1.0f);
      // In this left-handed projection clip.w is the eye depth, so dropping labels at or before
      // the near plane also keeps this division away from zero.
      const Vector2 ndc = Vector2(clip) / clip.w;
      // Maps -1..1 to pixels with y growing upwards: ndc (0, 0.5) on a 1920 x 1080 target lands at
      // (960, 810).
      const Vector2 screen = (ndc + 1.0f) * 0.5f * size;
      // The view is 2 * depth * tanHalf world units high at this depth. With a 90 degree field of
      // view, a label of size 0.5 at depth 10 takes 0.5 of 20 units, which is 27 of 1080 pixels.
      const float pixelHeight = label->fontSize * size.y / (2.0f * depth * tanHalf);
      if (pixelHeight < 1.0f) continue;
      TextSettings settings;
      settings.fontSize = pixelHeight;
      settings.bold = label->bold;
      settings.alignment = TextAnchor::MiddleCenter;
      const Text::Effect effect =
          label->outlineWidth > 0 ? Text::Effect::Outline : Text::Effect::None;
      // The frame only translates, so layout units are pixels here. The rectangle has no size and
      // the anchor is the middle, which centres the text on the point. The outline width is a
      // fraction of the font size and becomes pixels by the same height.
      GlyphRun(label->text, settings, Translation(screen), {0, 0}, label->color, effect,
               label->outlineColor, label->outlineWidth * pixelHeight);
    }
  }

  void CanvasTree(const Canvas& canvas) {
    fit_ = canvas.Fit();
    const glm::mat3 toScreen = Affine(fit_.offset, 0, {fit_.scale, fit_.scale});
    const Rect rect{0, 0, canvas.referenceResolution.x, canvas.referenceResolution.y};
    // The root fills the whole reference resolution; passing true makes Element ignore a
    // RectTransform on the canvas object itself.
    Element(canvas.gameObject(), toScreen, rect, true);
  }

 private:
  // The frame and rectangle are taken by value, so what an element changes reaches its children
  // but not its siblings. An inactive or dying object hides its whole subtree. One without a
  // RectTransform passes its parent's frame and rectangle on unchanged.
  void Element(const GameObject& object, glm::mat3 toScreen, Rect rect, bool isRoot) {
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    const auto* rt = isRoot ? nullptr : object.GetComponent<RectTransform>();
    if (rt) {
      const auto placed = RectTransform::Place(rect, rt->anchorMin, rt->anchorMax, rt->pivot,
                                               rt->sizeDelta, rt->anchoredPosition());
      const Vector3 scale = object.transform().localScale();
      toScreen =
          toScreen * Affine(placed.pivotPosition, PlanarAngle(object.transform().localRotation()),
                            {scale.x, scale.y});
      // The new frame has its origin at the pivot, so that rotation and scale turn around it, and
      // the rectangle has to be restated from there: a 200 x 100 element with pivot (0.5, 0.5)
      // becomes (-100, -50, 200, 100).
      rect = {-rt->pivot.x * placed.size.x, -rt->pivot.y * placed.size.y, placed.size.x,
              placed.size.y};
    }
    // Shade colours only this object's own components and is not handed down, whereas the pressed
    // scale below sits in toScreen and so carries the children along.
    float shade = 1.0f;
    if (const Button* button = object.GetComponent<Button>()) {
      if (!button->interactable) {
        shade = Button::DISABLED_SHADE;
      } else if (button->IsPressed()) {
        shade = Button::PRESSED_SHADE;
        const Vector2 c = rect.center();
        // Read from right to left: the centre moves to the origin, the scale is applied, and the
        // centre moves back. The button thus scales about its middle wherever its pivot lies.
        toScreen = toScreen * Translation(c) *
                   Affine({0, 0}, 0, {Button::PRESSED_SCALE, Button::PRESSED_SCALE}) *
                   Translation(-c);
      }
    }
    // A frame squashed to nothing has no area to draw, and GlyphRun divides by this same scale.
    // The children are still visited and judged by their own frames.
    if (PixelsPerUnit(toScreen) > 1e-6f) {
      for (const auto& component : object.components()) {
        if (const auto* image = dynamic_cast<const UIImage*>(component.get())) {
          Image(*image, toScreen, rect, shade);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(component.get())) {
          Raw(*raw, toScreen, rect, shade);
        } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
          TextOf(*text, toScreen, rect, shade);
        }
      }
    }
    for (const GameObject* child : object.children()) Element(*child, toScreen, rect, false);
  }

  void Image(const UIImage& image, const glm::mat3& toScreen, Rect rect, float shade) {
    const Color color = Shade(image.color, shade);
    if (color.a <= 0 && (image.borderWidth <= 0 || image.borderColor.a <= 0)) return;
    // Without a sprite the run keeps its White source, and the quad shows the plain colour.
    const UiRun texture = image.sprite ? Picture(*image.sprite) : UiRun{};
    if (image.sprite && image.preserveAspect && image.type == UIImage::Type::Simple) {
      const float aspect = static_cast<float>(image.sprite->Width()) / image.sprite->Height();
      const Vector2 c = rect.center();
      Vector2 size = rect.size();
      // Cuts the longer side so the sprite fits inside the rectangle around the same centre. A 200
      // x 100 sprite has aspect 2: a 300 x 100 rectangle becomes 200 x 100, and a 100 x 100 one
      // becomes 100 x 50.
      if (size.x / std::max(size.y, 1e-6f) > aspect) {
        size.x = size.y * aspect;
      } else {
        size.y = size.x / aspect;
      }
      rect = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    }
    // Sliced sprites leave here, so corner radius, border and preserveAspect have no effect on
    // them.
    if (image.sprite && image.type == UIImage::Type::Sliced) {
      Sliced(image, toScreen, rect, texture, color);
      return;
    }
    // A radius above half the shorter side would make opposite corners overlap: 30 in a 100 x 40
    // rectangle becomes 20.
    const float radius =
        std::clamp(image.cornerRadius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    // A border needs the rounded mode even when the corners are square.
    const bool rounded = radius > 0 || image.borderWidth > 0;
    Color border = image.borderColor;
    border.a *= image.color.a;
    Quad(toScreen, rect, {0, 0}, {1, 1}, texture, color,
         rounded ? UiVertex::ROUNDED : UiVertex::TEXTURED, radius, image.borderWidth,
         Shade(border, shade));
  }

  // Nine quads: the corners keep the sprite's border pixels at their size, the edges stretch one
  // way and the middle both.
  void Sliced(const UIImage& image, const glm::mat3& toScreen, const Rect& rect,
              const UiRun& texture, Color color) {
    const float ppu = image.pixelsPerUnit > 0 ? image.pixelsPerUnit : 1.0f;
    const Vector2 texSize(static_cast<float>(image.sprite->Width()),
                          static_cast<float>(image.sprite->Height()));
    const Vector4 b = glm::max(image.sliceBorder, Vector4(0));
    // The slice border holds left, bottom, right and top in sprite pixels. Each is held to half
    // the side so opposite edges cannot cross: two borders of 30 in a width of 40 become 20 each
    // and leave no middle. The texture coordinates keep the full border, so the corners are
    // squeezed, not cropped.
    const float left = std::min(b.x / ppu, rect.width * 0.5f);
    const float right = std::min(b.z / ppu, rect.width * 0.5f);
    const float bottom = std::min(b.y / ppu, rect.height * 0.5f);
    const float top = std::min(b.w / ppu, rect.height * 0.5f);
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    // Texture rows run from the top, so v grows downwards.
    const float us[4] = {0, b.x / texSize.x, 1 - b.z / texSize.x, 1};
    // Runs from bottom to top in step with ys: a sprite 100 pixels high with a bottom border of 20
    // and a top one of 10 gives 1, 0.8, 0.1, 0.
    const float vs[4] = {1, 1 - b.y / texSize.y, b.w / texSize.y, 0};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const Rect cell = Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
        // Zero borders leave empty cells; with no borders at all only the middle one is drawn.
        if (cell.width <= 0 || cell.height <= 0) continue;
        Quad(toScreen, cell, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, texture, color,
             UiVertex::TEXTURED, 0, 0, {});
      }
    }
  }

  void Raw(const RawImage& raw, const glm::mat3& toScreen, const Rect& rect, float shade) {
    const Color color = Shade(raw.color, shade);
    if (color.a <= 0) return;
    const Camera* camera = raw.sourceCamera.Get();
    // An active camera wins over the texture; with the camera missing or inactive the texture
    // below is shown instead.
    if (camera && camera->gameObject().activeInHierarchy()) {
      const float ppu = PixelsPerUnit(toScreen);
      const Vector2Int size(std::clamp(static_cast<int>(std::lround(rect.width * ppu)), 1,
                                       UiBatch::MAX_CAMERA_VIEW_SIDE),
                            std::clamp(static_cast<int>(std::lround(rect.height * ppu)), 1,
                                       UiBatch::MAX_CAMERA_VIEW_SIDE));
      UiRun view;
      view.source = UiRun::Source::CameraView;
      // The index is read before the push, so it names the entry about to be added. As each view
      // has its own index, two views never share a run, even from one camera.
      view.cameraView = out_.cameraViews.size();
      out_.cameraViews.push_back({&raw, camera, size, raw.transparentBackground});
      // A render target's rows run from the bottom: v grows upwards. Its picture is
      // premultiplied once the sky is cut away (edge samples average towards clear).
      Quad(toScreen, rect, {0, 0}, {1, 1}, view, color,
           raw.transparentBackground ? UiVertex::PREMULTIPLIED : UiVertex::TEXTURED, 0, 0, {},
           false);
      return;
    }
    if (raw.texture) {
      Quad(toScreen, rect, {0, 0}, {1, 1}, Picture(*raw.texture), color, UiVertex::TEXTURED, 0, 0,
           {});
    }
  }

  void TextOf(const Text& text, const glm::mat3& toScreen, const Rect& rect, float shade) {
    if (text.text.empty()) return;
    const float ppu = PixelsPerUnit(toScreen);
    const TextSettings settings = text.SettingsFor(rect.size(), ppu);
    // Layout starts at the rectangle's bottom-left corner, while the frame's origin is the pivot,
    // hence the shift by rect.min().
    GlyphRun(text.text, settings, toScreen * Translation(rect.min()), rect.size(),
             Shade(text.color, shade), text.effect, Shade(text.effectColor, shade),
             text.effectSize * ppu);
  }

  // A text laid out in a rectangle of rectSize whose bottom-left corner toScreen maps; effectPixels
  // is the outline's width or the shadow's offset in screen pixels.
  void GlyphRun(const std::string& value, const TextSettings& settings, const glm::mat3& toScreen,
                Vector2 rectSize, Color color, Text::Effect effect, Color effectColor,
                float effectPixels) {
    if (color.a <= 0) return;
    const std::vector<TextLayout::PlacedGlyph> glyphs =
        TextLayout::Layout(value, settings, rectSize);
    const int pixelSize = TextLayout::PixelSizeFor(settings);
    const float ppu = PixelsPerUnit(toScreen);
    Color fx = effectColor;
    fx.a *= color.a;
    // Widths under half a pixel would round to 0 and are skipped; 0.5 already rounds to 1.
    if (effect == Text::Effect::Outline && effectPixels >= 0.5f && fx.a > 0) {
      const int outline = std::clamp(static_cast<int>(std::lround(effectPixels)), 1, 32);
      // All outlines go down before any fill, otherwise a letter's outline would cover part of the
      // letter before it.
      for (const auto& g : glyphs) Glyph(g, settings, pixelSize, outline, toScreen, {0, 0}, fx);
    } else if (effect == Text::Effect::Shadow && effectPixels > 0 && fx.a > 0) {
      // Quad applies toScreen to the offset too, so pixels are turned back into layout units: 4
      // pixels at 2 pixels per unit give (2, -2), right and down.
      const Vector2 offset = Vector2(effectPixels, -effectPixels) / ppu;
      for (const auto& g : glyphs) Glyph(g, settings, pixelSize, 0, toScreen, offset, fx);
    }
    for (const auto& g : glyphs) Glyph(g, settings, pixelSize, 0, toScreen, {0, 0}, color);
  }

  void Glyph(const TextLayout::PlacedGlyph& g, const TextSettings& settings, int pixelSize,
             int outline, const glm::mat3& toScreen, Vector2 offset, Color color) {
    const UiGlyphAtlas::Entry* e = atlas_.Find(settings.bold, pixelSize, outline, g.codepoint);
    // A glyph the atlas cannot give is left out without moving the others, since the pens are
    // already placed.
    if (!e || e->width == 0) return;
    // Glyph pictures are in pixels of the font's size, which may be a step off the exact one.
    const float unit = TextLayout::UnitsPerPixel(settings);
    const Vector2 topLeft = g.pen + offset + Vector2(e->left, e->top) * unit;
    // The entry is measured from its top-left corner but a Rect starts at the bottom, so the
    // height is subtracted.
    const Rect quad{topLeft.x, topLeft.y - e->height * unit, e->width * unit, e->height * unit};
    const float page = UiGlyphAtlas::PAGE_SIZE;
    Quad(toScreen, quad, {e->x / page, e->y / page},
         {(e->x + e->width) / page, (e->y + e->height) / page}, Glyphs(), color, UiVertex::GLYPH, 0,
         0, {});
  }

  // uvTopLeft and uvBottomRight name the picture's corners; with rowsFromTop false they are
  // swapped vertically (render targets).
  void Quad(const glm::mat3& toScreen, const Rect& r, Vector2 uvMin, Vector2 uvMax,
            const UiRun& texture, Color color, UiVertex::Mode mode, float radius, float border,
            Color borderColor, bool rowsFromTop = true) {
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    const float vBottom = rowsFromTop ? uvMax.y : uvMin.y;
    const float vTop = rowsFromTop ? uvMin.y : uvMax.y;
    const Vector2 uvs[4] = {
        {uvMin.x, vBottom}, {uvMax.x, vBottom}, {uvMax.x, vTop}, {uvMin.x, vTop}};
    // Position from the centre, half size, radius and border all stay in the rectangle's own
    // units, untouched by toScreen.
    const Vector2 centre = r.center();
    const Vector2 half = r.size() * 0.5f;
    const Vector4 params(radius, border, static_cast<float>(mode), 0);
    UiRun run = texture;
    run.mode = mode;
    // Only the last run may grow, because joining an earlier one would break the drawing order:
    // picture A, text, picture A makes three runs. The start is taken before the vertices are
    // added.
    if (out_.runs.empty() || !out_.runs.back().SameSampling(run)) {
      run.first = out_.vertices.size();
      run.count = 0;
      out_.runs.push_back(run);
    }
    // Two triangles share the diagonal from bottom-left to top-right; there is no index list, so
    // those two corners are written twice.
    for (int index : {0, 1, 2, 0, 2, 3}) {
      out_.vertices.push_back({Apply(toScreen, corners[index]), uvs[index], color,
                               corners[index] - centre, half, params, borderColor});
    }
    out_.runs.back().count += 6;
  }

  static UiRun Picture(const Texture& texture) {
    UiRun run;
    run.source = UiRun::Source::Picture;
    // Only the address is kept, so the texture has to outlive the batch.
    run.picture = &texture;
    return run;
  }
  static UiRun Glyphs() {
    UiRun run;
    run.source = UiRun::Source::Glyphs;
    return run;
  }

  UiBatch& out_;
  UiGlyphAtlas& atlas_;
  Vector2Int targetSize_;
  CanvasFit fit_;
};

}  // namespace

UiBatch UiBatch::Collect(Vector2Int targetSize, const Camera* mainCamera, UiGlyphAtlas& atlas) {
  UiBatch batch;
  // Without a world there is nothing to search for labels or canvases, and the batch stays empty.
  if (!World::HasCurrent()) return batch;
  Builder builder(batch, atlas, targetSize);
  if (mainCamera) builder.Labels(*mainCamera);
  for (const Canvas* canvas : Canvas::RootsInDrawingOrder()) builder.CanvasTree(*canvas);
  return batch;
}

}  // namespace engine
