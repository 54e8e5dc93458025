// Draws the screen-space UI over a rendered scene: the quads of the frame's UiBatch (the 3D text
// labels, then the root canvases in drawing order), with the pictures uploaded on first use and the
// raw images' source cameras rendered into offscreen targets first. Rounded panels get anti-aliased
// edges from a signed-distance shader; text comes from a glyph atlas. Reads the scene only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/math.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace engine {

class RawImage;
class Texture;
class UiGlyphAtlas;
struct UiBatch;
struct UiCameraView;
struct UiRun;

class UiRenderer {
 public:
  // Needs a current OpenGL ES 3.0 context. Logs, fills error (when given) and returns nullptr when
  // its program does not build.
  static std::unique_ptr<UiRenderer> Create(std::string* error = nullptr);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Renders the cameras of visible raw images (through renderer), then draws the 3D labels seen
  // through mainCamera (may be null) and the canvases into target, over what it holds, and
  // resolves it. The target's size is taken as the screen's.
  void Draw(Renderer& renderer, RenderTarget& target, const Camera* mainCamera);

  // Builds the program a first frame does without (the camera views over a transparent
  // background), so that the first frame to need it does not wait; that frame builds it if not.
  void PrepareRest();

 private:
  struct CachedTexture {
    GLuint id = 0;
    std::uint64_t lastFrame = 0;
  };
  struct CameraTarget {
    std::unique_ptr<RenderTarget> target;
    std::uint64_t lastFrame = 0;
    Vector2Int refusedSize{0, 0};
  };

  static constexpr int MODE_COUNT = 4;  // the kinds of UiVertex::Mode
  explicit UiRenderer(std::array<std::unique_ptr<Shader>, MODE_COUNT> shaders);
  // The mode's program, built now if it was left for later; nullptr (logged once) when it does
  // not build.
  Shader* ShaderFor(int mode);
  GLuint TextureFor(const Texture& texture);
  // The texture of each view, 0 where the driver refused its target.
  std::vector<GLuint> RenderCameraViews(Renderer& renderer, const std::vector<UiCameraView>& views);
  GLuint TextureOf(const UiRun& run, const std::vector<GLuint>& views);
  RenderTarget* CameraTargetFor(const RawImage& raw, Vector2Int size);
  // Makes the samples of the target that show only sky transparent.
  void ClearSky(RenderTarget& target);
  void UploadAtlas();
  // Makes the atlas texture rows tall, keeping what it holds.
  void GrowAtlas(int rows);
  void Flush(const UiBatch& batch, const std::vector<GLuint>& views, Vector2Int viewport);
  void DropUnused();

  std::array<std::unique_ptr<Shader>, MODE_COUNT> shaders_;
  std::array<bool, MODE_COUNT> shaderTried_{};
  std::unique_ptr<UiGlyphAtlas> atlas_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint whiteTexture_ = 0;
  GLuint atlasTexture_ = 0;
  // The texture holds the page's top rows only, as many as its glyphs have reached so far.
  int atlasRows_ = 0;
  std::unordered_map<std::uint64_t, CachedTexture> textures_;
  // Keyed by the raw image's object id index and generation.
  std::unordered_map<std::uint64_t, CameraTarget> cameraTargets_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
