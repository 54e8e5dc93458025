// Draws a list of meshes, lit and fogged under a sky, into a render target. It keeps the GPU side
// of every mesh it has drawn and never touches the scene the list was read from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/blob_shadows.h"
#include "engine/render/draw_item.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_target.h"
#include "engine/render/render_view.h"
#include "engine/render/scene_height.h"
#include "engine/render/shader.h"
#include "engine/render/shadow_map.h"
#include "engine/render/still_layer.h"

namespace engine {

class FxRenderer;

class Renderer {
 public:
  // What the last Draw sent to the GPU, for benchmarks and tests.
  struct FrameStats {
    std::size_t drawCalls = 0;
    std::size_t triangles = 0;
    std::size_t shadowDrawCalls = 0;
    std::size_t shadowTriangles = 0;
    std::size_t blobs = 0;
    // Of the triangles, those drawn lit at their corners.
    std::size_t vertexLitTriangles = 0;
    // The side of the sun's maps in texels, 0 when the frame had no shadows.
    int shadowMapSize = 0;
    // The size the scene was drawn at (smaller than the target's when scaled up into it).
    Vector2Int sceneSize{0, 0};
  };

  // How fine a picture the host asks for. samples is for the host's render target; the rest the
  // renderer applies.
  struct PictureSettings {
    int samples = 4;
    // Scales how many pixels a piece is taken to cover when its stand-in is chosen: below 1 the
    // coarser stand-ins are used from larger sizes on (their outline then strays up to about
    // 0.5 / scale pixels from the true shape).
    float detailScale = 1.0f;
    // Two shadow maps, each redrawn every other frame with half of the casters: half the shadow
    // triangles a frame, a caster's shadow at most one frame behind it (a single still frame shows
    // only the casters of its half).
    bool splitShadows = false;
    // A tent over 3 x 3 texels (four compared lookups a map) instead of one bilinear 2 x 2 lookup.
    bool softShadows = true;
    // When above 0, sizes on screen are counted as if the picture were at most this many pixels
    // tall: a larger window then keeps the stand-ins of that height, each stray pixel of their
    // outline as small a share of the picture as there.
    int detailHeight = 0;
    // The pieces that stand still are drawn once into a layer of their own (with the sky and their
    // shadows) and each frame starts from a copy of it, drawing only what moves over it: the same
    // picture for the cost of a copy where the scene stands. Single-sampled targets only.
    bool reuseStill = false;
    // Shadow casters always take their coarsest stand-in: the filtered map blurs a caster's outline
    // over texels much larger than its facets, and each caster triangle costs a CPU rasterizer's
    // calling thread as much as a visible one.
    bool coarsestCasters = false;
    // The pieces under a ShadowBlob cast no shadow into the sun's map; a soft blob on the ground
    // under each stands for their shadows. The map keeps what the still pieces cast, and with the
    // still layer in use a frame whose moving pieces are all blobbed draws no shadow pass at all.
    bool blobShadows = false;
    // When above 0 and a single-sampled target is taller, the scene is drawn at this height (the
    // target's shape kept) and scaled up into the target, whose HUD is then drawn at its own size:
    // a CPU rasterizer pays for every pixel, and the stand-ins are chosen for this height anyway.
    int sceneHeight = 0;
    // When above 0 (with sceneHeight), the scene of the target last presented is drawn at a
    // height between this and sceneHeight chosen from the frame times the host reports
    // (TakeFrameTime): lower while frames run over their budget, back up when there is room.
    // While that target's camera moves, its scene is drawn at this height with the stand-ins of a
    // picture half as tall: every such frame is drawn whole. The stand-ins follow the height drawn
    // at. Pictures that must come out the same on every run keep it at 0.
    int sceneFloor = 0;
    // The pieces under a ShadowBlob (marked only where blobs are drawn) that are small on screen
    // are lit at the corners of their triangles and receive no shadow from the map: a facet of
    // theirs covers a few pixels, their shadow is the blob, and a CPU rasterizer pays for every
    // sum of the lit program a pixel.
    bool vertexLitUnits = false;
    // When above 0, the sun's maps are at most this many texels a side, whatever the environment
    // asks: a CPU rasterizer keeps and clears every texel.
    int maxShadowMapSize = 0;
  };
  // Whether the current context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader).
  static bool ContextRunsOnSoftware();
  // The picture for a game played on the current context. On a CPU rasterizer every sample,
  // triangle and texture read costs processor time, so the picture there is drawn without
  // multisampling, with stand-ins whose outline strays up to a pixel of a 960-pixel-tall picture,
  // with lightly filtered shadows in one small map and blobs under the units, the units' small
  // pieces lit at the corners of their triangles and the scene at most 960 pixels tall, lower
  // (down to 640) while frames run over their budget or the camera moves; elsewhere it is the full
  // picture.
  static PictureSettings SuitedSettings();

  // Needs a current OpenGL ES 3.0 context. Logs, fills error (when given) and returns nullptr when
  // a built-in program does not build.
  static std::unique_ptr<Renderer> Create(std::string* error, const PictureSettings& picture);
  static std::unique_ptr<Renderer> Create(std::string* error = nullptr) {
    return Create(error, PictureSettings{});
  }
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The sun's shadow pass over the opaque items, then the opaque items in list order, the sky
  // behind them and the translucent ones (alpha below 1) from far to near with blending. Leaves the
  // target resolved. beforeResolve, when given, draws more into the target with the scene's depth
  // still there (the scene's effects). The blobs are drawn (over the opaque items, under the
  // translucent ones) only where the picture asks for them.
  void Draw(RenderTarget& target, const RenderView& view, const RenderEnvironment& environment,
            std::span<const DrawItem> items, const std::function<void()>& beforeResolve = {},
            std::span<const RenderBlob> blobs = {});

  // The effects' drawer; nullptr (logged once) once its programs did not build, and the scene is
  // then drawn without effects.
  FxRenderer* effects() const;
  // Builds the programs a first frame does without (the effects'), so that the first frame to
  // need them does not wait, and has the driver build its blitter (see present_).
  void PrepareRest();

  // Shows the target's picture in the window's framebuffer (of framebufferSize pixels), scaled
  // into the rectangle at offset (pixels from the bottom-left) of the given size, the rest black.
  void Present(const RenderTarget& target, Vector2Int framebufferSize, Vector2Int offset,
               Vector2Int size);
  void Present(const RenderTarget& target, Vector2Int framebufferSize) {
    Present(target, framebufferSize, {0, 0}, framebufferSize);
  }
  // The whole time of the frame last presented, for the scene's height where the picture lets it
  // adapt (sceneFloor); a settled change of the height is logged.
  void TakeFrameTime(double milliseconds);
  // Fills the target with one colour (a scene without a camera) and resolves it.
  void Clear(RenderTarget& target, Color color);

  // Meshes uploaded and still kept; an upload unused for a while is dropped.
  std::size_t CachedMeshCount() const { return meshes_.size(); }
  const FrameStats& LastFrame() const { return stats_; }

  // Takes the settings; a change of the shadow options rebuilds the lit program (logged, and the
  // shadows kept as they were, when it does not build).
  void SetPicture(const PictureSettings& settings);
  const PictureSettings& Picture() const { return picture_; }

 private:
  friend class FxRenderer;  // outlines draw the cached meshes again
  struct CachedMesh {
    std::unique_ptr<GpuMesh> gpu;
    std::uint64_t lastFrame = 0;
  };

  // Consecutive instances of one mesh in the frame's instance buffer, drawn with one call.
  struct Run {
    const Mesh* mesh = nullptr;
    std::size_t first = 0;
    GLsizei count = 0;
    bool keepsWinding = true;
  };

  // An item with the mesh chosen for its size in one pass.
  struct Pick {
    const DrawItem* item = nullptr;
    const Mesh* mesh = nullptr;
  };
  // Still pieces drawn again inside a rectangle of the picture, where moving casters may shadow
  // them.
  struct ShadowPatch {
    Vector2Int corner{0, 0};
    Vector2Int size{0, 0};
    std::vector<Run> runs;
  };

  Renderer(std::unique_ptr<Shader> lit, std::unique_ptr<Shader> sky, std::unique_ptr<Shader> depth);
  // Draw's work, into the target the scene is drawn at.
  void DrawScene(RenderTarget& target, const RenderView& view, const RenderEnvironment& environment,
                 std::span<const DrawItem> items, const std::function<void()>& beforeResolve,
                 std::span<const RenderBlob> blobs);
  // The smaller target the scene is drawn into for this one, or nullptr to draw it there.
  RenderTarget* SceneTargetFor(const RenderTarget& target);
  // The height the scene of this target is drawn at most.
  int SceneHeightFor(const RenderTarget& target);
  // Has a CPU rasterizer make the code of a filtered, scaled copy between single-sampled targets
  // (tens of milliseconds at its first use) by making one of a few pixels.
  static void MakeScaledCopy();
  // Gives the height's chooser a frame time at its height, and logs a settled height.
  void Observe(double milliseconds);
  // How many pixels the mesh's bounding sphere spans on screen (the largest float behind the eye).
  static float PixelsAcross(const Mesh& mesh, const Matrix4x4& model,
                            const Matrix4x4& viewProjection, float pixelsPerUnit);
  // The mesh or the coarsest stand-in still fine enough for the object's size on screen, nullptr
  // when it would cover less than a pixel; pixelsPerUnit is how many pixels one world unit covers
  // at clip w = 1.
  static const Mesh* DetailFor(const Mesh& mesh, const Matrix4x4& model,
                               const Matrix4x4& viewProjection, float pixelsPerUnit);
  int ShadowMapSize(const RenderEnvironment& environment) const;
  // Appends the picks to the frame's instances, one run per stretch of the same mesh (and winding,
  // when split by it).
  void AddRuns(const Matrix4x4& viewProjection, std::span<const Pick> picks, bool splitByWinding,
               std::vector<Run>& runs);
  static std::unique_ptr<Shader> BuildLit(const PictureSettings& picture, std::string* error);
  // Logs and returns nullptr when it does not build.
  static std::unique_ptr<Shader> BuildVertexLit();
  // The height, in pixels, at which sizes on screen are counted for the stand-ins.
  int DetailHeight(int viewportHeight) const;
  // Whether this frame's shadow pass draws the caster of this key (all of them unless split).
  bool CastsThisFrame(std::uintptr_t key) const;
  // Whether the item casts into the sun's map at all (a blob may stand for its shadow).
  bool CastsIntoMap(const DrawItem& item) const {
    return item.castsShadow && !(picture_.blobShadows && item.blobbed);
  }
  void DrawBlobs(const RenderView& view, const RenderEnvironment& environment,
                 std::span<const RenderBlob> blobs);
  // Redraws this frame's map with the casters; false when shadows are off or a map cannot be made.
  // With the layer in use the map starts from the still casters' own map (drawn first when the
  // layer is rebuilt).
  bool DrawShadows(const RenderEnvironment& environment, std::span<const Run> casters,
                   StillLayer::Use use, std::span<const Run> stillCasters);
  int ShadowMapsInUse() const { return picture_.splitShadows ? 2 : 1; }
  // The map this frame's shadow pass draws.
  ShadowMap* FrameShadowMap() const {
    return shadowMaps_[picture_.splitShadows ? shadowHalf_ : 0].get();
  }
  void DrawSky(const RenderView& view, const RenderEnvironment& environment, Vector2Int viewport);
  // Lights with this frame's maps, or with only the one given.
  void SetLighting(const RenderView& view, const RenderEnvironment& environment,
                   Vector2Int viewport, bool shadows, const ShadowMap* only = nullptr);
  // The sun, sky, fog and vignette both lit programs share.
  static void SetLight(Shader& shader, const RenderView& view,
                       const RenderEnvironment& environment);
  // Draws the runs lit at their corners, then leaves the lit program in use again.
  void DrawVertexLit(const RenderView& view, const RenderEnvironment& environment,
                     std::span<const Run> runs);
  // Whether the item is drawn lit at its corners this frame.
  bool VertexLit(const DrawItem& item) const {
    return picture_.vertexLitUnits && item.blobbed && vertexLit_;
  }
  // Draws the runs with the program in use, adding to the given counts of the frame.
  void DrawRuns(std::span<const Run> runs, std::size_t& drawCalls, std::size_t& triangles);
  // The rectangles where the moving casters' shadows may fall on the still pieces (sorted by mesh),
  // each with the still pieces found there.
  std::vector<ShadowPatch> ShadowPatches(const Matrix4x4& viewProjection,
                                         const RenderEnvironment& environment, Vector2Int viewport,
                                         std::span<const Pick> resting,
                                         std::span<const Pick> moving);
  const GpuMesh& Upload(const Mesh& mesh);
  void DropUnused();
  void BuildPresent();
  void ReleasePresent();
  // After the first frame: the present program goes and the driver's blitter is built.
  void GoBackToTheBlit();
  // Draws the target's picture 1:1 onto the bound window with the present program; false without
  // one.
  bool DrawPresented(const RenderTarget& target);
  // The window's copy drawn as one screen triangle until PrepareRest, built on a CPU rasterizer
  // only (nullptr elsewhere, after PrepareRest, or when it did not build: the copy is then a blit).
  std::unique_ptr<Shader> present_;
  GLuint presentSampler_ = 0;

  std::unique_ptr<Shader> lit_;
  // Built while the picture asks for it; nullptr when it did not build (the units then take lit_).
  std::unique_ptr<Shader> vertexLit_;
  std::unique_ptr<Shader> sky_;
  std::unique_ptr<Shader> depth_;
  // The second map is made and used only while shadows are split.
  std::unique_ptr<ShadowMap> shadowMaps_[2];
  // The still casters' depths while the still layer is in use.
  std::unique_ptr<ShadowMap> stillShadowMap_;
  // Whether the last frame came from the still layer.
  bool stillWasUsed_ = false;
  // The map this frame is lit with while the still layer is in use: the still casters' own when no
  // moving caster was drawn over a copy of it.
  const ShadowMap* layerLight_ = nullptr;
  std::unique_ptr<BlobShadows> blobShadows_;
  // The scene's own target while it is drawn below the target's height.
  std::unique_ptr<RenderTarget> sceneTarget_;
  bool sceneTargetFailed_ = false;
  // The target shown in the window, whose scene height adapts where the picture asks; the
  // height's chooser, made for that target's height.
  const RenderTarget* presented_ = nullptr;
  // Where in the window it went, the last time.
  Vector2Int presentedAt_{0, 0};
  std::unique_ptr<SceneHeight> sceneHeight_;
  int sceneHeightFor_ = 0;
  // Whether the presented target was drawn since the last frame time, at the chooser's height;
  // the height it was drawn at while its camera moved (0 when it did not).
  bool drewAtChosenHeight_ = false;
  int drawnInMotionAt_ = 0;
  std::uint64_t framesTimed_ = 0;
  // Whether the presented target's last scene was drawn whole (not from the still layer), and
  // how many of its frames in a row were.
  bool shownDrawnWhole_ = false;
  int wholeInARow_ = 0;
  // The presented target's last view, and whether this draw's differs from it (the camera moves).
  std::optional<RenderView> lastView_;
  bool inMotion_ = false;
  bool blobShadowsFailed_ = false;
  // The map a split shadow pass redraws this frame.
  int shadowHalf_ = 0;
  std::unique_ptr<FxRenderer> effects_;
  bool shadowMapFailed_ = false;
  GLuint emptyVertexArray_ = 0;
  GLuint instanceBuffer_ = 0;
  std::vector<MeshInstance> instances_;
  std::unordered_map<std::uint64_t, CachedMesh> meshes_;
  std::uint64_t frame_ = 0;
  FrameStats stats_;
  PictureSettings picture_;
  StillLayer still_;
};

}  // namespace engine
