#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/mip_chain.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_glyph_atlas.h"
#include "engine/render/ui_vertex.h"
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

constexpr const char* VERTEX_SOURCE = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec2 a_half;
layout(location = 5) in vec4 a_params;
layout(location = 6) in vec4 a_borderColor;
uniform vec2 u_viewport;
uniform float u_depth;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
flat out vec2 v_half;
flat out vec4 v_params;
flat out vec4 v_borderColor;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_local = a_local;
  v_half = a_half;
  v_params = a_params;
  v_borderColor = a_borderColor;
  gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, u_depth, 1.0);
}
)";

// One program per kind of quad (MODE is defined in front of this): llvmpipe runs every branch a
// shader has, so the plain quads and glyphs must not pay for the panels' distance maths.
// Rounded panels: the signed distance to a rounded box, with a ramp one screen pixel wide (fwidth)
// for the edge, so corners stay smooth at any scale without extra geometry.
constexpr const char* FRAGMENT_BODY = R"(
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
flat in vec2 v_half;
flat in vec4 v_params;
flat in vec4 v_borderColor;
out vec4 fragColor;
void main() {
  vec4 tex = texture(u_texture, v_uv);
#if MODE == 2
  fragColor = vec4(v_color.rgb, v_color.a * tex.r);
#elif MODE == 3
  fragColor = tex * vec4(v_color.rgb * v_color.a, v_color.a);
#elif MODE == 1
  vec4 c = v_color * tex;
  float r = v_params.x;
  vec2 q = abs(v_local) - v_half + vec2(r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float aa = max(fwidth(d), 1e-4);
  if (v_params.y > 0.0) {
    float inner = clamp(0.5 - (d + v_params.y) / aa, 0.0, 1.0);
    c = mix(v_borderColor, c, inner);
  }
  c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
  fragColor = c;
#else
  fragColor = v_color * tex;
#endif
}
)";

constexpr int CAMERA_TARGET_SAMPLES = 4;
constexpr int MAX_CAMERA_TARGET_SIDE = 4096;
// Uploads and camera targets unused for this many frames are let go.
constexpr std::uint64_t UNUSED_FRAMES = 120;

using planar::Affine;
using planar::Apply;
using planar::PlanarAngle;
using planar::Translation;

// Screen pixels per unit of a frame (the geometric mean of its axes' stretch).
float PixelsPerUnit(const glm::mat3& toScreen) {
  return std::sqrt(std::abs(glm::determinant(glm::mat2(toScreen))));
}

Color Shade(Color c, float shade) {
  return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

std::uint64_t KeyOf(const Object& o) {
  const ObjectId id = o.instanceId();
  return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

struct UiRenderer::Batch {
  GLuint texture;
  int mode;
  std::size_t first;
  std::size_t count;
};

// Walks the scene and turns what it shows into quads, in drawing order.
class UiRenderer::Builder {
 public:
  Builder(UiRenderer& owner, Renderer& renderer, Vector2Int targetSize)
      : owner_(owner), renderer_(renderer), targetSize_(targetSize) {}

  std::vector<UiVertex> vertices;
  std::vector<Batch> batches;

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
      const Vector2 ndc = Vector2(clip) / clip.w;
      const Vector2 screen = (ndc + 1.0f) * 0.5f * size;
      const float pixelHeight = label->fontSize * size.y / (2.0f * depth * tanHalf);
      if (pixelHeight < 1.0f) continue;
      TextSettings settings;
      settings.fontSize = pixelHeight;
      settings.bold = label->bold;
      settings.alignment = TextAnchor::MiddleCenter;
      const Text::Effect effect =
          label->outlineWidth > 0 ? Text::Effect::Outline : Text::Effect::None;
      GlyphRun(label->text, settings, Translation(screen), {0, 0}, label->color, effect,
               label->outlineColor, label->outlineWidth * pixelHeight);
    }
  }

  void CanvasTree(const Canvas& canvas) {
    fit_ = canvas.Fit();
    const glm::mat3 toScreen = Affine(fit_.offset, 0, {fit_.scale, fit_.scale});
    const Rect rect{0, 0, canvas.referenceResolution.x, canvas.referenceResolution.y};
    Element(canvas.gameObject(), toScreen, rect, true);
  }

 private:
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
      rect = {-rt->pivot.x * placed.size.x, -rt->pivot.y * placed.size.y, placed.size.x,
              placed.size.y};
    }
    float shade = 1.0f;
    if (const Button* button = object.GetComponent<Button>()) {
      if (!button->interactable) {
        shade = Button::DISABLED_SHADE;
      } else if (button->IsPressed()) {
        shade = Button::PRESSED_SHADE;
        const Vector2 c = rect.center();
        toScreen = toScreen * Translation(c) *
                   Affine({0, 0}, 0, {Button::PRESSED_SCALE, Button::PRESSED_SCALE}) *
                   Translation(-c);
      }
    }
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
    const GLuint texture = image.sprite ? owner_.TextureFor(*image.sprite) : owner_.whiteTexture_;
    if (image.sprite && image.preserveAspect && image.type == UIImage::Type::Simple) {
      const float aspect = static_cast<float>(image.sprite->Width()) / image.sprite->Height();
      const Vector2 c = rect.center();
      Vector2 size = rect.size();
      if (size.x / std::max(size.y, 1e-6f) > aspect) {
        size.x = size.y * aspect;
      } else {
        size.y = size.x / aspect;
      }
      rect = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    }
    if (image.sprite && image.type == UIImage::Type::Sliced) {
      Sliced(image, toScreen, rect, texture, color);
      return;
    }
    const float radius =
        std::clamp(image.cornerRadius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    const bool rounded = radius > 0 || image.borderWidth > 0;
    Color border = image.borderColor;
    border.a *= image.color.a;
    Quad(toScreen, rect, {0, 0}, {1, 1}, texture, color,
         rounded ? UiVertex::ROUNDED : UiVertex::TEXTURED, radius, image.borderWidth,
         Shade(border, shade));
  }

  // Nine quads: the corners keep the sprite's border pixels at their size, the edges stretch one
  // way and the middle both.
  void Sliced(const UIImage& image, const glm::mat3& toScreen, const Rect& rect, GLuint texture,
              Color color) {
    const float ppu = image.pixelsPerUnit > 0 ? image.pixelsPerUnit : 1.0f;
    const Vector2 texSize(static_cast<float>(image.sprite->Width()),
                          static_cast<float>(image.sprite->Height()));
    const Vector4 b = glm::max(image.sliceBorder, Vector4(0));
    const float left = std::min(b.x / ppu, rect.width * 0.5f);
    const float right = std::min(b.z / ppu, rect.width * 0.5f);
    const float bottom = std::min(b.y / ppu, rect.height * 0.5f);
    const float top = std::min(b.w / ppu, rect.height * 0.5f);
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    // Texture rows run from the top, so v grows downwards.
    const float us[4] = {0, b.x / texSize.x, 1 - b.z / texSize.x, 1};
    const float vs[4] = {1, 1 - b.y / texSize.y, b.w / texSize.y, 0};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const Rect cell = Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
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
    if (camera && camera->gameObject().activeInHierarchy()) {
      const float ppu = PixelsPerUnit(toScreen);
      const Vector2Int size(
          std::clamp(static_cast<int>(std::lround(rect.width * ppu)), 1, MAX_CAMERA_TARGET_SIDE),
          std::clamp(static_cast<int>(std::lround(rect.height * ppu)), 1, MAX_CAMERA_TARGET_SIDE));
      if (RenderTarget* target = owner_.CameraTargetFor(raw, size)) {
        SceneRenderer::Render(renderer_, *target, *camera);
        if (raw.transparentBackground) owner_.ClearSky(*target);
        // A render target's rows run from the bottom: v grows upwards. Its picture is
        // premultiplied once the sky is cut away (edge samples average towards clear).
        Quad(toScreen, rect, {0, 0}, {1, 1}, target->Texture(), color,
             raw.transparentBackground ? UiVertex::PREMULTIPLIED : UiVertex::TEXTURED, 0, 0, {},
             false);
      }
      return;
    }
    if (raw.texture) {
      Quad(toScreen, rect, {0, 0}, {1, 1}, owner_.TextureFor(*raw.texture), color,
           UiVertex::TEXTURED, 0, 0, {});
    }
  }

  void TextOf(const Text& text, const glm::mat3& toScreen, const Rect& rect, float shade) {
    if (text.text.empty()) return;
    const float ppu = PixelsPerUnit(toScreen);
    const TextSettings settings = text.SettingsFor(rect.size(), ppu);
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
    if (effect == Text::Effect::Outline && effectPixels >= 0.5f && fx.a > 0) {
      const int outline = std::clamp(static_cast<int>(std::lround(effectPixels)), 1, 32);
      for (const auto& g : glyphs) Glyph(g, settings, pixelSize, outline, toScreen, {0, 0}, fx);
    } else if (effect == Text::Effect::Shadow && effectPixels > 0 && fx.a > 0) {
      const Vector2 offset = Vector2(effectPixels, -effectPixels) / ppu;
      for (const auto& g : glyphs) Glyph(g, settings, pixelSize, 0, toScreen, offset, fx);
    }
    for (const auto& g : glyphs) Glyph(g, settings, pixelSize, 0, toScreen, {0, 0}, color);
  }

  void Glyph(const TextLayout::PlacedGlyph& g, const TextSettings& settings, int pixelSize,
             int outline, const glm::mat3& toScreen, Vector2 offset, Color color) {
    const UiGlyphAtlas::Entry* e =
        owner_.atlas_->Find(settings.bold, pixelSize, outline, g.codepoint);
    if (!e || e->width == 0) return;
    // Glyph pictures are in pixels of the font's size, which may be a step off the exact one.
    const float unit = TextLayout::UnitsPerPixel(settings);
    const Vector2 topLeft = g.pen + offset + Vector2(e->left, e->top) * unit;
    const Rect quad{topLeft.x, topLeft.y - e->height * unit, e->width * unit, e->height * unit};
    const float page = UiGlyphAtlas::PAGE_SIZE;
    Quad(toScreen, quad, {e->x / page, e->y / page},
         {(e->x + e->width) / page, (e->y + e->height) / page}, owner_.atlasTexture_, color,
         UiVertex::GLYPH, 0, 0, {});
  }

  // uvTopLeft and uvBottomRight name the picture's corners; with rowsFromTop false they are
  // swapped vertically (render targets).
  void Quad(const glm::mat3& toScreen, const Rect& r, Vector2 uvMin, Vector2 uvMax, GLuint texture,
            Color color, int mode, float radius, float border, Color borderColor,
            bool rowsFromTop = true) {
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    const float vBottom = rowsFromTop ? uvMax.y : uvMin.y;
    const float vTop = rowsFromTop ? uvMin.y : uvMax.y;
    const Vector2 uvs[4] = {
        {uvMin.x, vBottom}, {uvMax.x, vBottom}, {uvMax.x, vTop}, {uvMin.x, vTop}};
    const Vector2 centre = r.center();
    const Vector2 half = r.size() * 0.5f;
    const Vector4 params(radius, border, static_cast<float>(mode), 0);
    if (batches.empty() || batches.back().texture != texture || batches.back().mode != mode) {
      batches.push_back({texture, mode, vertices.size(), 0});
    }
    for (int index : {0, 1, 2, 0, 2, 3}) {
      vertices.push_back({Apply(toScreen, corners[index]), uvs[index], color,
                          corners[index] - centre, half, params, borderColor});
    }
    batches.back().count += 6;
  }

  UiRenderer& owner_;
  Renderer& renderer_;
  Vector2Int targetSize_;
  CanvasFit fit_;
};

std::unique_ptr<UiRenderer> UiRenderer::Create(std::string* error) {
  std::array<std::unique_ptr<Shader>, MODE_COUNT> shaders;
  const char* names[MODE_COUNT] = {"ui textured", "ui rounded", "ui glyph", "ui premultiplied"};
  for (int mode = 0; mode < MODE_COUNT; ++mode) {
    const std::string fragment =
        "#version 300 es\n#define MODE " + std::to_string(mode) + "\n" + FRAGMENT_BODY;
    shaders[mode] = Shader::Create(names[mode], VERTEX_SOURCE, fragment, error);
    if (!shaders[mode]) return nullptr;
  }
  return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(shaders)));
}

UiRenderer::UiRenderer(std::array<std::unique_ptr<Shader>, MODE_COUNT> shaders)
    : shaders_(std::move(shaders)), atlas_(std::make_unique<UiGlyphAtlas>()) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  constexpr GLsizei stride = sizeof(UiVertex);
  auto attribute = [](GLuint location, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, offsetof(UiVertex, position));
  attribute(1, 2, offsetof(UiVertex, uv));
  attribute(2, 4, offsetof(UiVertex, color));
  attribute(3, 2, offsetof(UiVertex, local));
  attribute(4, 2, offsetof(UiVertex, halfSize));
  attribute(5, 4, offsetof(UiVertex, params));
  attribute(6, 4, offsetof(UiVertex, borderColor));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiGlyphAtlas::PAGE_SIZE, UiGlyphAtlas::PAGE_SIZE, 0, GL_RED,
               GL_UNSIGNED_BYTE, atlas_->Pixels().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  atlas_->TakeDirtyRows();  // the whole page went up just now
  atlasVersion_ = atlas_->Version();
}

UiRenderer::~UiRenderer() {
  for (auto& [id, cached] : textures_) glDeleteTextures(1, &cached.id);
  cameraTargets_.clear();
  glDeleteTextures(1, &whiteTexture_);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

GLuint UiRenderer::TextureFor(const Texture& texture) {
  CachedTexture& cached = textures_[texture.Id()];
  cached.lastFrame = frame_;
  if (cached.id != 0) return cached.id;
  const Image& pixels = texture.Pixels();
  glGenTextures(1, &cached.id);
  glBindTexture(GL_TEXTURE_2D, cached.id);
  // Rows go up as they stand (top row first), so v = 0 is the picture's top.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.Width(), pixels.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels.Data());
  // The smaller levels are made here rather than by the driver (see MipChain).
  Image level;
  const Image* from = &pixels;
  for (GLint index = 1; from->Width() > 1 || from->Height() > 1; ++index, from = &level) {
    level = MipChain::HalfSize(*from);
    glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.Width(), level.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, level.Data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return cached.id;
}

RenderTarget* UiRenderer::CameraTargetFor(const RawImage& raw, Vector2Int size) {
  CameraTarget& slot = cameraTargets_[KeyOf(raw)];
  slot.lastFrame = frame_;
  // A size the driver refused is not asked for again every frame (each refusal is logged).
  if (size == slot.refusedSize) return slot.target.get();
  if (!slot.target) {
    slot.target = RenderTarget::Create(size, CAMERA_TARGET_SAMPLES);
    if (!slot.target) slot.refusedSize = size;
  } else if (slot.target->Size() != size && !slot.target->Resize(size)) {
    slot.refusedSize = size;
  }
  return slot.target.get();
}

void UiRenderer::ClearSky(RenderTarget& target) {
  // Where nothing was drawn the depth buffer still holds the far plane: a quad at that depth,
  // tested less-or-equal, reaches exactly the sky's samples and makes them clear.
  const Vector2 size(target.Size());
  const Vector2 points[6] = {{0, 0}, {size.x, 0},      {size.x, size.y},
                             {0, 0}, {size.x, size.y}, {0, size.y}};
  std::vector<UiVertex> quad(6);
  for (int i = 0; i < 6; ++i) {
    quad[i] = {points[i], {0, 0}, {0, 0, 0, 0}, {0, 0}, {0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  }
  GLint depthFunc = GL_LESS;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  target.Bind();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  Shader& shader = *shaders_[UiVertex::TEXTURED];
  shader.Use();
  shader.Set("u_viewport", size);
  shader.Set("u_depth", 1.0f);
  shader.Set("u_texture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * sizeof(UiVertex)),
               quad.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDepthFunc(static_cast<GLenum>(depthFunc));
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  target.Resolve();
}

void UiRenderer::UploadAtlas() {
  if (atlas_->Version() == atlasVersion_) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Only the rows new glyphs went into.
  const auto [first, end] = atlas_->TakeDirtyRows();
  if (end > first) {
    glTexSubImage2D(
        GL_TEXTURE_2D, 0, 0, first, UiGlyphAtlas::PAGE_SIZE, end - first, GL_RED, GL_UNSIGNED_BYTE,
        atlas_->Pixels().data() + static_cast<std::size_t>(first) * UiGlyphAtlas::PAGE_SIZE);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  atlasVersion_ = atlas_->Version();
}

void UiRenderer::Draw(Renderer& renderer, RenderTarget& target, const Camera* mainCamera) {
  ++frame_;
  atlas_->BeginFrame();
  Builder builder(*this, renderer, target.Size());
  if (World::HasCurrent()) {
    if (mainCamera) builder.Labels(*mainCamera);
    std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) {
      return c->gameObject().parent() && Canvas::Of(*c->gameObject().parent());
    });
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
      return a->sortingOrder < b->sortingOrder;
    });
    for (const Canvas* canvas : canvases) builder.CanvasTree(*canvas);
  }
  UploadAtlas();
  target.Bind();
  Flush(builder.vertices, builder.batches, target.Size());
  target.Resolve();
  DropUnused();
}

void UiRenderer::Flush(const std::vector<UiVertex>& vertices, const std::vector<Batch>& batches,
                       Vector2Int viewport) {
  if (vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // The target's alpha stays opaque where the scene was: UI only adds coverage to it.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (auto& shader : shaders_) {
    shader->Use();
    shader->Set("u_viewport", Vector2(viewport));
    shader->Set("u_depth", 0.0f);
    shader->Set("u_texture", 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
               vertices.data(), GL_STREAM_DRAW);
  int current = -1;
  for (const Batch& batch : batches) {
    if (batch.mode != current) {
      shaders_[batch.mode]->Use();
      current = batch.mode;
    }
    if (batch.mode == UiVertex::PREMULTIPLIED) {
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void UiRenderer::DropUnused() {
  std::erase_if(textures_, [this](auto& entry) {
    if (frame_ - entry.second.lastFrame <= UNUSED_FRAMES) return false;
    glDeleteTextures(1, &entry.second.id);
    return true;
  });
  std::erase_if(cameraTargets_,
                [this](auto& entry) { return frame_ - entry.second.lastFrame > UNUSED_FRAMES; });
}

}  // namespace engine
