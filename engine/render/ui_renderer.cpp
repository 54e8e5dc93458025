#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/platform/log.h"
#include "engine/render/mip_chain.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_batch.h"
#include "engine/render/ui_glyph_atlas.h"
#include "engine/render/ui_vertex.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/texture.h"

namespace engine {
namespace {

constexpr const char* VERTEX_SOURCE = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aBorderColor;
uniform vec2 uViewport;
uniform float uDepth;
uniform vec2 uUvScale;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vParams;
flat out vec4 vBorderColor;
void main() {
  vUv = aUv * uUvScale;
  vColor = aColor;
  vLocal = aLocal;
  vHalf = aHalf;
  vParams = aParams;
  vBorderColor = aBorderColor;
  gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, uDepth, 1.0);
}
)";

// One program per kind of quad (MODE is defined in front of this): llvmpipe runs every branch a
// shader has, so the plain quads and glyphs must not pay for the panels' distance maths.
// Rounded panels: the signed distance to a rounded box, with a ramp one screen pixel wide (fwidth)
// for the edge, so corners stay smooth at any scale without extra geometry.
constexpr const char* FRAGMENT_BODY = R"(
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vParams;
flat in vec4 vBorderColor;
out vec4 fragColor;
void main() {
  vec4 tex = texture(uTexture, vUv);
#if MODE == 2
  fragColor = vec4(vColor.rgb, vColor.a * tex.r);
#elif MODE == 3
  fragColor = tex * vec4(vColor.rgb * vColor.a, vColor.a);
#elif MODE == 1
  vec4 c = vColor * tex;
  float r = vParams.x;
  vec2 q = abs(vLocal) - vHalf + vec2(r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float aa = max(fwidth(d), 1e-4);
  if (vParams.y > 0.0) {
    float inner = clamp(0.5 - (d + vParams.y) / aa, 0.0, 1.0);
    c = mix(vBorderColor, c, inner);
  }
  c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
  fragColor = c;
#else
  fragColor = vColor * tex;
#endif
}
)";

constexpr int CAMERA_TARGET_SAMPLES = 4;
// The glyph texture's first height; it doubles as the page fills (a software driver keeps every
// texel of a texture). The board's texts take 27 rows at 540 x 960, and each screen opened later
// adds its own, so the page starts small and grows on the GPU as they come.
constexpr int FIRST_ATLAS_ROWS = 32;
// Uploads and camera targets unused for this many frames are let go.
constexpr std::uint64_t UNUSED_FRAMES = 120;

std::uint64_t KeyOf(const Object& o) {
  const ObjectId id = o.instanceId();
  return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

std::unique_ptr<Shader> BuildMode(int mode, std::string* error) {
  const char* names[] = {"ui textured", "ui rounded", "ui glyph", "ui premultiplied"};
  const std::string fragment =
      "#version 300 es\n#define MODE " + std::to_string(mode) + "\n" + FRAGMENT_BODY;
  return Shader::Create(names[mode], VERTEX_SOURCE, fragment, error);
}

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(std::string* error) {
  std::array<std::unique_ptr<Shader>, MODE_COUNT> shaders;
  for (int mode = 0; mode < MODE_COUNT; ++mode) {
    if (mode == UiVertex::PREMULTIPLIED) continue;  // camera views over nothing come later
    shaders[mode] = BuildMode(mode, error);
    if (!shaders[mode]) return nullptr;
  }
  return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(shaders)));
}

void UiRenderer::PrepareRest() {
  ShaderFor(UiVertex::PREMULTIPLIED);
}

Shader* UiRenderer::ShaderFor(int mode) {
  if (!shaders_[mode] && !shaderTried_[mode]) {
    shaderTried_[mode] = true;
    shaders_[mode] = BuildMode(mode, nullptr);
    if (shaders_[mode]) {
      shaders_[mode]->Use();
      shaders_[mode]->Set("uUvScale", Vector2(1.0f));
    } else {
      Log::Warning("a UI program did not build; what it draws is left out");
    }
  }
  return shaders_[mode].get();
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

  for (auto& shader : shaders_) {
    if (!shader) continue;
    shader->Use();
    shader->Set("uUvScale", Vector2(1.0f));
  }
  glUseProgram(0);
  GrowAtlas(FIRST_ATLAS_ROWS);
}

void UiRenderer::GrowAtlas(int rows) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // No pixels to start with: every texel a glyph's lookup reads comes with its upload.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiGlyphAtlas::PAGE_SIZE, rows, 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (atlasTexture_ != 0) {
    // The glyphs placed so far are copied over on the GPU: the page has no CPU copy.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlasTexture_, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, UiGlyphAtlas::PAGE_SIZE, atlasRows_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &atlasTexture_);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  atlasTexture_ = texture;
  atlasRows_ = rows;
  // The batch's glyph coordinates are fractions of the whole page; the texture is its top part.
  Shader& glyphs = *shaders_[UiVertex::GLYPH];
  glyphs.Use();
  glyphs.Set("uUvScale",
             Vector2(1.0f, static_cast<float>(UiGlyphAtlas::PAGE_SIZE) / static_cast<float>(rows)));
  glUseProgram(0);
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
  shader.Set("uViewport", size);
  shader.Set("uDepth", 1.0f);
  shader.Set("uTexture", 0);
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
  const std::vector<UiGlyphAtlas::Upload> uploads = atlas_->TakeUploads();
  if (uploads.empty()) return;
  // Every upload lies within the rows in use, its border included.
  if (atlas_->RowsInUse() > atlasRows_) {
    int rows = atlasRows_;
    while (rows < atlas_->RowsInUse()) rows *= 2;
    GrowAtlas(std::min(rows, UiGlyphAtlas::PAGE_SIZE));
  }
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const UiGlyphAtlas::Upload& upload : uploads) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, upload.x, upload.y, upload.width, upload.height, GL_RED,
                    GL_UNSIGNED_BYTE, upload.coverage.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UiRenderer::Draw(Renderer& renderer, RenderTarget& target, const Camera* mainCamera) {
  ++frame_;
  atlas_->BeginFrame();
  const UiBatch batch = UiBatch::Collect(target.Size(), mainCamera, *atlas_);
  const std::vector<GLuint> views = RenderCameraViews(renderer, batch.cameraViews);
  UploadAtlas();
  target.Bind();
  Flush(batch, views, target.Size());
  target.Resolve();
  DropUnused();
}

std::vector<GLuint> UiRenderer::RenderCameraViews(Renderer& renderer,
                                                  const std::vector<UiCameraView>& views) {
  std::vector<GLuint> textures;
  textures.reserve(views.size());
  for (const UiCameraView& view : views) {
    RenderTarget* target = CameraTargetFor(*view.raw, view.size);
    if (target) {
      SceneRenderer::Render(renderer, *target, *view.camera);
      if (view.transparentBackground) ClearSky(*target);
    }
    textures.push_back(target ? target->Texture() : 0);
  }
  return textures;
}

GLuint UiRenderer::TextureOf(const UiRun& run, const std::vector<GLuint>& views) {
  switch (run.source) {
    case UiRun::Source::Picture:
      return TextureFor(*run.picture);
    case UiRun::Source::Glyphs:
      return atlasTexture_;
    case UiRun::Source::CameraView:
      return views[run.cameraView];
    case UiRun::Source::White:
      break;
  }
  return whiteTexture_;
}

void UiRenderer::Flush(const UiBatch& batch, const std::vector<GLuint>& views,
                       Vector2Int viewport) {
  const std::vector<UiVertex>& vertices = batch.vertices;
  if (vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // The target's alpha stays opaque where the scene was: UI only adds coverage to it.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const UiRun& run : batch.runs) ShaderFor(run.mode);
  for (auto& shader : shaders_) {
    if (!shader) continue;
    shader->Use();
    shader->Set("uViewport", Vector2(viewport));
    shader->Set("uDepth", 0.0f);
    shader->Set("uTexture", 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
               vertices.data(), GL_STREAM_DRAW);
  int current = -1;
  for (const UiRun& run : batch.runs) {
    const GLuint texture = TextureOf(run, views);
    // A camera view whose target the driver refused is left out, and so is a mode whose program
    // did not build.
    if (texture == 0 || !shaders_[run.mode]) continue;
    if (run.mode != current) {
      shaders_[run.mode]->Use();
      current = run.mode;
    }
    if (run.mode == UiVertex::PREMULTIPLIED) {
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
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
