#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/fx_renderer.h"
#include "engine/render/gl_renderer_name.h"

namespace engine {
namespace {

// Frames a mesh may go undrawn before its upload is freed.
constexpr std::uint64_t UNUSED_FRAMES_BEFORE_DROP = 600;
constexpr int MIN_SHADOW_MAP = 256;
constexpr int MAX_SHADOW_MAP = 4096;
constexpr float SHADOW_SLOPE_OFFSET = 2.0f;
constexpr float SHADOW_CONSTANT_OFFSET = 4.0f;
// A piece whose bounding sphere spans less than this on screen (or in the shadow map) would fill
// a pixel at most; it is left out rather than set up as triangles for nothing.
constexpr float MIN_PIXELS_ACROSS = 1.0f;
// The picture height at which a CPU rasterizer's triangle budget is set.
constexpr int SOFTWARE_DETAIL_HEIGHT = 960;
// With blobs standing for the units' shadows, the sun's map holds only what stands still (the
// board and its props), whose soft-edged shadows keep their shape at half the texels of a GPU's
// map; it is a quarter of the memory and of the texels cleared.
constexpr int SOFTWARE_SHADOW_MAP = 512;
// The least height a CPU rasterizer's scene is drawn at when frames run long: two thirds of the
// stand-ins' height, each scene pixel a pixel and a half of a 960-tall window. There the far
// heroes' staffs and bows still show and their outlines stay whole; lower, thin parts break up
// and the outlines smear into the tiles.
constexpr int SOFTWARE_SCENE_FLOOR = 640;
// While the window's camera moves (where the scene's height adapts), stand-ins are chosen as for
// a picture this share as tall: every frame is drawn whole then, and mostly it is the triangles
// that cost the calling thread.
constexpr float MOTION_DETAIL = 0.5f;
// How much of the light the middle of a unit's blob takes away at full shadow strength: about what
// the sun's share of a lit floor is, so a blob reads as dark as the map's shadows beside it.
constexpr float BLOB_DARKNESS = 0.45f;
// A unit's piece spanning fewer pixels than this is lit at its corners where the picture asks: a
// facet of it covers a few pixels, too few to show a change of light inside it. A hero drawn
// large (the end of a level's victor) keeps the light worked out a pixel at a time.
constexpr float VERTEX_LIT_BELOW_PIXELS = 24.0f;

Vector3 Linear(Color c) {
  return glm::pow(Vector3(c.r, c.g, c.b), Vector3(2.2f));
}

// A scale of 0 or below would leave every piece under a pixel: it stands for the plain 1.
Renderer::PictureSettings Usable(Renderer::PictureSettings picture) {
  if (picture.detailScale <= 0.0f) picture.detailScale = 1.0f;
  return picture;
}

float DistanceSquared(const DrawItem& item, Vector3 eye) {
  Vector3 offset = Vector3(item.model[3]) - eye;
  return glm::dot(offset, offset);
}

struct Box {
  Vector3 min{0.0f};
  Vector3 max{0.0f};
  bool Overlaps(const Box& other) const {
    return glm::all(glm::lessThanEqual(min, other.max)) &&
           glm::all(glm::lessThanEqual(other.min, max));
  }
  void Take(const Box& other) {
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
  }
  Vector3 Corner(int i) const {
    return {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
  }
};

Box WorldBox(const Mesh& mesh, const Matrix4x4& model) {
  const Box local{mesh.BoundsMin(), mesh.BoundsMax()};
  Box box{Vector3(std::numeric_limits<float>::max()), Vector3(-std::numeric_limits<float>::max())};
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner = Vector3(model * Vector4(local.Corner(i), 1.0f));
    box.Take({corner, corner});
  }
  return box;
}

// A sun lower than this over the horizon throws shadows too long to bound: the still pieces are
// then drawn again over the whole picture.
constexpr float LOW_SUN = 0.1f;
// Pixels added around a patch for the filter's reach and the rounding of its corners.
constexpr int PATCH_MARGIN = 2;

}  // namespace

bool Renderer::ContextRunsOnSoftware() {
  const std::string name = GlRendererName();
  const std::string_view renderer(name);
  for (std::string_view cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
    if (renderer.find(cpu) != std::string_view::npos) return true;
  }
  return false;
}

Renderer::PictureSettings Renderer::SuitedSettings() {
  if (!ContextRunsOnSoftware()) return {};
  PictureSettings software;
  software.samples = 1;
  software.detailScale = 0.5f;
  // Split maps halve the casters drawn a frame, and with blobs under the units the map's casters
  // are the still pieces, which the still layer's own map draws once: a second map would only
  // take memory, and a second lookup a pixel.
  software.splitShadows = false;
  software.softShadows = false;
  software.maxShadowMapSize = SOFTWARE_SHADOW_MAP;
  software.detailHeight = SOFTWARE_DETAIL_HEIGHT;
  software.reuseStill = true;
  software.coarsestCasters = true;
  software.blobShadows = true;
  software.sceneHeight = SOFTWARE_DETAIL_HEIGHT;
  software.sceneFloor = SOFTWARE_SCENE_FLOOR;
  software.vertexLitUnits = true;
  return software;
}

std::unique_ptr<Renderer> Renderer::Create(std::string* error, const PictureSettings& settings) {
  const PictureSettings picture = Usable(settings);
  auto lit = BuildLit(picture, error);
  if (!lit) return nullptr;
  auto sky =
      Shader::Create("sky", BuiltinShaders::SkyVertex(), BuiltinShaders::SkyFragment(), error);
  if (!sky) return nullptr;
  auto depth = Shader::Create("depth", BuiltinShaders::DepthVertex(),
                              BuiltinShaders::DepthFragment(), error);
  if (!depth) return nullptr;
  auto renderer =
      std::unique_ptr<Renderer>(new Renderer(std::move(lit), std::move(sky), std::move(depth)));
  renderer->picture_ = picture;
  const std::string name = GlRendererName();
  Log::Info(
      "Drawing with {}: {} samples, detail x{}, {} {} shadows{}{}{}{}{}",
      name.empty() ? "an unnamed renderer" : name, picture.samples, picture.detailScale,
      picture.splitShadows ? "split" : "whole", picture.softShadows ? "tent" : "bilinear",
      picture.maxShadowMapSize > 0
          ? fmt::format(" in maps of at most {} texels a side", picture.maxShadowMapSize)
          : std::string(),
      picture.blobShadows ? ", blobs under the units" : "",
      picture.vertexLitUnits ? ", units lit at their corners" : "",
      picture.sceneHeight <= 0 ? std::string()
      : picture.sceneFloor > 0
          ? fmt::format(", the scene {} to {} tall by the frame time",
                        std::min(picture.sceneFloor, picture.sceneHeight), picture.sceneHeight)
          : fmt::format(", the scene at most {} tall", picture.sceneHeight),
      picture.reuseStill ? ", still pieces drawn once" : "");
  // Units stand on the first frame's board already: the program is built with the others.
  if (picture.blobShadows) renderer->blobShadows_ = BlobShadows::Create();
  if (picture.vertexLitUnits) renderer->vertexLit_ = BuildVertexLit();
  renderer->blobShadowsFailed_ = picture.blobShadows && !renderer->blobShadows_;
  renderer->effects_ = FxRenderer::Create();
  // The first frame's copy to the window, on a CPU rasterizer (renderer_present.cpp).
  if (ContextRunsOnSoftware()) renderer->BuildPresent();
  return renderer;
}

FxRenderer* Renderer::effects() const {
  return effects_ && !effects_->Failed() ? effects_.get() : nullptr;
}

void Renderer::PrepareRest() {
  if (effects_) effects_->Prepare();
  GoBackToTheBlit();
}

Renderer::Renderer(std::unique_ptr<Shader> lit, std::unique_ptr<Shader> sky,
                   std::unique_ptr<Shader> depth)
    : lit_(std::move(lit)), sky_(std::move(sky)), depth_(std::move(depth)) {
  glGenVertexArrays(1, &emptyVertexArray_);
  glGenBuffers(1, &instanceBuffer_);
}

Renderer::~Renderer() {
  glDeleteVertexArrays(1, &emptyVertexArray_);
  glDeleteBuffers(1, &instanceBuffer_);
  ReleasePresent();
}

void Renderer::Draw(RenderTarget& target, const RenderView& view,
                    const RenderEnvironment& environment, std::span<const DrawItem> items,
                    const std::function<void()>& beforeResolve, std::span<const RenderBlob> blobs) {
  inMotion_ = false;
  if (picture_.sceneFloor > 0 && &target == presented_) {
    inMotion_ =
        lastView_ && (lastView_->view != view.view || lastView_->projection != view.projection);
    lastView_ = view;
  }
  RenderTarget* scene = SceneTargetFor(target);
  DrawScene(scene ? *scene : target, view, environment, items, beforeResolve, blobs);
  if (&target == presented_) shownDrawnWhole_ = !stillWasUsed_;
  if (!scene) return;
  scene->CopyColorTo(target);
  target.Resolve();
}

void Renderer::DrawScene(RenderTarget& target, const RenderView& view,
                         const RenderEnvironment& environment, std::span<const DrawItem> items,
                         const std::function<void()>& beforeResolve,
                         std::span<const RenderBlob> blobs) {
  ++frame_;
  stats_ = {};
  stats_.sceneSize = target.Size();
  const Matrix4x4 viewProjection = view.projection * view.view;
  const Vector2Int viewport = target.Size();
  const float viewPixels = view.projection[1][1] * 0.5f *
                           static_cast<float>(DetailHeight(viewport.y)) * picture_.detailScale *
                           (inMotion_ ? MOTION_DETAIL : 1.0f);
  std::vector<Pick> opaque;
  std::vector<Pick> translucent;
  for (const DrawItem& item : items) {
    if (!item.mesh || item.color.a <= 0.0f) continue;
    const Mesh* mesh = DetailFor(*item.mesh, item.model, viewProjection, viewPixels);
    if (!mesh) continue;
    (item.color.a < 1.0f ? translucent : opaque).push_back({&item, mesh});
  }
  std::stable_sort(translucent.begin(), translucent.end(), [&](const Pick& a, const Pick& b) {
    return DistanceSquared(*a.item, view.eye) > DistanceSquared(*b.item, view.eye);
  });
  // What stands still comes from the layer; only the rest is drawn this frame.
  StillLayer::Use use = StillLayer::Use::None;
  RenderTarget* layer = nullptr;
  std::vector<Pick> resting;
  std::vector<Pick> moving;
  if (picture_.reuseStill && target.Samples() == 1) {
    std::vector<const DrawItem*> pieces;
    pieces.reserve(opaque.size());
    for (const Pick& pick : opaque) pieces.push_back(pick.item);
    std::vector<char> still;
    use = still_.Plan(frame_, view, environment, viewport, pieces, still);
    if (use != StillLayer::Use::None) layer = still_.Target(viewport);
    if (!layer) use = StillLayer::Use::None;
    for (std::size_t i = 0; i < opaque.size(); ++i) {
      (use != StillLayer::Use::None && still[i] ? resting : moving).push_back(opaque[i]);
    }
  } else {
    moving = opaque;
  }
  // Opaque pieces need no order under the depth test, so the same meshes are brought together
  // (keeping list order among them) and each mesh is one instanced draw instead of one per object.
  // The translucent ones keep their far-to-near order.
  auto byMesh = [](const Pick& a, const Pick& b) { return a.mesh->Id() < b.mesh->Id(); };
  std::stable_sort(resting.begin(), resting.end(), byMesh);
  std::stable_sort(moving.begin(), moving.end(), byMesh);
  instances_.clear();
  std::vector<Run> restingRuns;
  std::vector<Run> movingRuns;
  std::vector<Run> vertexLitRuns;
  std::vector<Run> translucentRuns;
  if (use == StillLayer::Use::Rebuild) AddRuns(viewProjection, resting, true, restingRuns);
  {
    std::vector<Pick> perPixel;
    std::vector<Pick> perCorner;
    perPixel.reserve(moving.size());
    // Sizes counted at the picture's own pixels: the detail scale only trades stand-ins.
    const float pixels = viewPixels / picture_.detailScale;
    for (const Pick& pick : moving) {
      const bool small = VertexLit(*pick.item) &&
                         PixelsAcross(*pick.item->mesh, pick.item->model, viewProjection, pixels) <
                             VERTEX_LIT_BELOW_PIXELS;
      (small ? perCorner : perPixel).push_back(pick);
    }
    AddRuns(viewProjection, perPixel, true, movingRuns);
    AddRuns(viewProjection, perCorner, true, vertexLitRuns);
  }
  AddRuns(viewProjection, translucent, true, translucentRuns);
  // The shadow map sees each caster at its own size in texels, so it picks its own detail.
  std::vector<Run> casters;
  std::vector<Run> stillCasters;
  const bool oneMap = use != StillLayer::Use::None || stillWasUsed_;
  stillWasUsed_ = use != StillLayer::Use::None;
  const bool wantsShadows = environment.shadowStrength > 0.0f && !shadowMapFailed_;
  std::vector<ShadowPatch> patches;
  if (wantsShadows) {
    const Matrix4x4 light = ShadowMap::LightViewProjection(environment);
    // The filter blurs the map over about two texels, so a caster's outline may be coarser there
    // than on screen: detail is chosen as if the map had half its texels.
    const float mapPixels = 0.25f * static_cast<float>(ShadowMapSize(environment)) /
                            std::max(environment.shadowRadius, 0.01f) * picture_.detailScale;
    shadowHalf_ = static_cast<int>(frame_ & 1u);
    auto addCasters = [&](std::span<const Pick> picks, bool all, std::vector<Run>& runs) {
      std::vector<Pick> shadowPicks;
      shadowPicks.reserve(picks.size());
      for (const Pick& pick : picks) {
        if (!CastsIntoMap(*pick.item) || (!all && !CastsThisFrame(pick.item->key))) continue;
        const Mesh* mesh = DetailFor(*pick.item->mesh, pick.item->model, light, mapPixels);
        if (!mesh) continue;
        while (picture_.coarsestCasters && mesh->Coarser()) mesh = mesh->Coarser();
        shadowPicks.push_back({pick.item, mesh});
      }
      std::stable_sort(shadowPicks.begin(), shadowPicks.end(), byMesh);
      AddRuns(light, shadowPicks, true, runs);
    };
    // With the layer in use the still casters' depths are kept in a map of their own, drawn when
    // the layer is; each frame's map starts from them and takes the moving casters only, all of
    // them, and is the only map the frame is lit with: the other one's shadows would be a frame
    // old where the patches may not reach. So is the first frame after the layer, whose other map
    // is older still.
    addCasters(use == StillLayer::Use::None ? std::span<const Pick>(opaque) : moving, oneMap,
               casters);
    if (use == StillLayer::Use::Rebuild) addCasters(resting, true, stillCasters);
    if (use != StillLayer::Use::None) {
      patches = ShadowPatches(viewProjection, environment, viewport, resting, moving);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
               instances_.data(), GL_STREAM_DRAW);
  bool shadows = DrawShadows(environment, casters, use, stillCasters);

  Color clear = view.clearColor.value_or(Color{0, 0, 0, 1});
  auto begin = [&](const RenderTarget& into) {
    into.Bind();
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  };
  // The sky goes behind what was drawn, on the pixels still at the far plane only: drawn first it
  // would be shaded over the whole picture and mostly covered.
  auto sky = [&](const RenderTarget& into) {
    if (view.clearColor) return;
    DrawSky(view, environment, into.Size());
    lit_->Use();
  };
  if (use == StillLayer::Use::Rebuild) {
    begin(*layer);
    // Only the still casters shadow the layer: a moving one's shadow there would stay behind when
    // it goes.
    SetLighting(view, environment, viewport, shadows, stillShadowMap_.get());
    DrawRuns(restingRuns, stats_.drawCalls, stats_.triangles);
    sky(*layer);
  }
  if (use != StillLayer::Use::None) {
    target.CopyFrom(*layer);
    target.Bind();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    SetLighting(view, environment, viewport, shadows, layerLight_);
    // The still pieces under a moving caster's shadow are drawn again as they were, now shadowed
    // by it: the same depth passes the equal test, and only inside the patch.
    if (shadows) {
      glEnable(GL_SCISSOR_TEST);
      for (const ShadowPatch& patch : patches) {
        glScissor(patch.corner.x, patch.corner.y, patch.size.x, patch.size.y);
        DrawRuns(patch.runs, stats_.drawCalls, stats_.triangles);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    DrawRuns(movingRuns, stats_.drawCalls, stats_.triangles);
    DrawVertexLit(view, environment, vertexLitRuns);
  } else {
    begin(target);
    SetLighting(view, environment, viewport, shadows, oneMap ? FrameShadowMap() : nullptr);
    DrawRuns(movingRuns, stats_.drawCalls, stats_.triangles);
    DrawVertexLit(view, environment, vertexLitRuns);
    sky(target);
  }
  if (picture_.blobShadows) DrawBlobs(view, environment, blobs);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawRuns(translucentRuns, stats_.drawCalls, stats_.triangles);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  if (beforeResolve) beforeResolve();
  glBindVertexArray(0);
  target.Resolve();
  DropUnused();
}

void Renderer::Clear(RenderTarget& target, Color color) {
  target.Bind();
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  target.Resolve();
}

float Renderer::PixelsAcross(const Mesh& mesh, const Matrix4x4& model,
                             const Matrix4x4& viewProjection, float pixelsPerUnit) {
  Vector3 centre = 0.5f * (mesh.BoundsMin() + mesh.BoundsMax());
  Vector4 clip = viewProjection * model * Vector4(centre, 1.0f);
  // Behind the eye the size means nothing; the clipper takes care of such pieces.
  if (clip.w <= 0.0f) return std::numeric_limits<float>::max();
  float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                          glm::length(Vector3(model[2]))});
  return 2.0f * mesh.BoundsRadius() * scale * pixelsPerUnit / std::max(clip.w, 1e-4f);
}

const Mesh* Renderer::DetailFor(const Mesh& mesh, const Matrix4x4& model,
                                const Matrix4x4& viewProjection, float pixelsPerUnit) {
  const Mesh* chosen = &mesh;
  const float across = PixelsAcross(mesh, model, viewProjection, pixelsPerUnit);
  if (across < MIN_PIXELS_ACROSS) return nullptr;
  while (chosen->Coarser() && across < chosen->CoarserBelowPixels()) chosen = chosen->Coarser();
  return chosen;
}

void Renderer::AddRuns(const Matrix4x4& viewProjection, std::span<const Pick> picks,
                       bool splitByWinding, std::vector<Run>& runs) {
  for (const Pick& pick : picks) {
    const DrawItem& item = *pick.item;
    // A right-handed projection keeps counter-clockwise triangles counter-clockwise on screen and
    // its determinant is negative; a left-handed camera or a mirrored model flips the winding.
    bool keepsWinding = !splitByWinding || glm::determinant(viewProjection * item.model) < 0.0f;
    MeshInstance& instance = instances_.emplace_back();
    instance.model = item.model;
    instance.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    instance.color = Vector4(Linear(item.color), item.color.a);
    if (!runs.empty() && runs.back().mesh == pick.mesh &&
        runs.back().keepsWinding == keepsWinding) {
      ++runs.back().count;
    } else {
      runs.push_back({pick.mesh, instances_.size() - 1, 1, keepsWinding});
    }
  }
}

int Renderer::ShadowMapSize(const RenderEnvironment& environment) const {
  const int most = picture_.maxShadowMapSize > 0
                       ? std::clamp(picture_.maxShadowMapSize, MIN_SHADOW_MAP, MAX_SHADOW_MAP)
                       : MAX_SHADOW_MAP;
  return std::clamp(environment.shadowMapSize, MIN_SHADOW_MAP, most);
}

std::unique_ptr<Shader> Renderer::BuildLit(const PictureSettings& picture, std::string* error) {
  return Shader::Create(
      "lit", BuiltinShaders::LitVertex(),
      BuiltinShaders::LitFragment(picture.splitShadows ? 2 : 1, picture.softShadows ? 4 : 1),
      error);
}

std::unique_ptr<Shader> Renderer::BuildVertexLit() {
  auto program = Shader::Create("vertex lit", BuiltinShaders::VertexLitVertex(),
                                BuiltinShaders::VertexLitFragment());
  if (!program)
    Log::Warning("the vertex-lit program did not build; units are lit a pixel at a time");
  return program;
}

void Renderer::SetPicture(const PictureSettings& settings) {
  PictureSettings wanted = Usable(settings);
  if (!wanted.vertexLitUnits) {
    vertexLit_.reset();
  } else if (!picture_.vertexLitUnits || !vertexLit_) {
    vertexLit_ = BuildVertexLit();
  }
  if (wanted.splitShadows != picture_.splitShadows || wanted.softShadows != picture_.softShadows) {
    std::unique_ptr<Shader> lit = BuildLit(wanted, nullptr);
    // The program in use goes on drawing the old way; the rest of the settings still apply.
    if (!lit) {
      Log::Error(
          "the lit program for the new shadow settings did not build; shadows stay as they were");
      wanted.splitShadows = picture_.splitShadows;
      wanted.softShadows = picture_.softShadows;
    } else {
      lit_ = std::move(lit);
    }
  }
  if (wanted.sceneFloor != picture_.sceneFloor || wanted.sceneHeight != picture_.sceneHeight) {
    sceneHeight_.reset();
  }
  picture_ = wanted;
  if (!picture_.splitShadows) shadowMaps_[1].reset();
  still_.Invalidate();
}

int Renderer::DetailHeight(int viewportHeight) const {
  return picture_.detailHeight > 0 ? std::min(viewportHeight, picture_.detailHeight)
                                   : viewportHeight;
}

bool Renderer::CastsThisFrame(std::uintptr_t key) const {
  if (!picture_.splitShadows) return true;
  // The top bit of a Fibonacci hash: neighbouring addresses land in either half alike.
  const auto half =
      static_cast<int>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 63);
  return half == shadowHalf_;
}

bool Renderer::DrawShadows(const RenderEnvironment& environment, std::span<const Run> casters,
                           StillLayer::Use use, std::span<const Run> stillCasters) {
  layerLight_ = nullptr;
  if (environment.shadowStrength <= 0.0f || shadowMapFailed_) return false;
  const int size = ShadowMapSize(environment);
  stats_.shadowMapSize = size;
  for (int i = 0; i < ShadowMapsInUse(); ++i) {
    if (shadowMaps_[i] && shadowMaps_[i]->Size() == size) continue;
    shadowMaps_[i] = ShadowMap::Create(size);
    // A refused map is not asked for again every frame; the picture goes on without shadows.
    shadowMapFailed_ = !shadowMaps_[i];
    if (shadowMapFailed_) return false;
    // A new map holds no caster until its frame comes; cleared, it shadows nothing meanwhile.
    shadowMaps_[i]->BeginDrawing();
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The depth kept is the nearest to the sun, which for a closed mesh is a face turned to it, so
  // the faces turned away are skipped: half the triangles to fill. A one-sided quad casts when its
  // front is lit, as it shows when seen from the sun.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(SHADOW_SLOPE_OFFSET, SHADOW_CONSTANT_OFFSET);
  depth_->Use();
  depth_->Set("uLightViewProjection", ShadowMap::LightViewProjection(environment));
  if (use == StillLayer::Use::Rebuild) {
    if (!stillShadowMap_ || stillShadowMap_->Size() != size) {
      stillShadowMap_ = ShadowMap::Create(size);
      shadowMapFailed_ = !stillShadowMap_;
      if (shadowMapFailed_) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        return false;
      }
    }
    stillShadowMap_->BeginDrawing();
    DrawRuns(stillCasters, stats_.shadowDrawCalls, stats_.shadowTriangles);
  }
  const ShadowMap& map = *FrameShadowMap();
  const bool fromStill = use != StillLayer::Use::None && stillShadowMap_;
  layerLight_ = &map;
  // Nothing moving casts: the still casters' map is this frame's as it is, with no copy to wait
  // for and no pass to draw.
  if (fromStill && casters.empty()) {
    layerLight_ = stillShadowMap_.get();
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
  }
  if (fromStill) map.CopyFrom(*stillShadowMap_);
  map.BeginDrawing(fromStill);
  DrawRuns(casters, stats_.shadowDrawCalls, stats_.shadowTriangles);
  glDisable(GL_POLYGON_OFFSET_FILL);
  return true;
}

void Renderer::DrawBlobs(const RenderView& view, const RenderEnvironment& environment,
                         std::span<const RenderBlob> blobs) {
  if (blobs.empty() || environment.shadowStrength <= 0.0f || blobShadowsFailed_) return;
  if (!blobShadows_) {
    blobShadows_ = BlobShadows::Create();
    blobShadowsFailed_ = !blobShadows_;
    if (blobShadowsFailed_) return;
  }
  blobShadows_->Draw(view, blobs, std::min(environment.shadowStrength, 1.0f) * BLOB_DARKNESS);
  stats_.blobs += blobs.size();
  ++stats_.drawCalls;
  // The translucent pieces after them draw with the program in use.
  lit_->Use();
}

void Renderer::DrawSky(const RenderView& view, const RenderEnvironment& environment,
                       Vector2Int viewport) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  sky_->Use();
  sky_->Set("uInverseViewProjection", glm::inverse(view.projection * view.view));
  sky_->Set("uZenith", Linear(environment.skyZenith));
  sky_->Set("uHorizon", Linear(environment.skyHorizon));
  sky_->Set("uViewportSize", Vector2(viewport));
  sky_->Set("uVignette", environment.vignette);
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void Renderer::SetLighting(const RenderView& view, const RenderEnvironment& environment,
                           Vector2Int viewport, bool shadows, const ShadowMap* only) {
  lit_->Use();
  lit_->Set("uViewportSize", Vector2(viewport));
  lit_->Set("uShadowStrength", shadows ? environment.shadowStrength : 0.0f);
  if (shadows) {
    float texel = 1.0f / static_cast<float>(shadowMaps_[0]->Size());
    lit_->Set("uShadowTexel", Vector2(texel));
    // About one and a half shadow-map texels, in world units.
    lit_->Set("uShadowNormalOffset", 3.0f * environment.shadowRadius * texel);
    lit_->Set("uLightViewProjection", ShadowMap::LightViewProjection(environment));
    const int maps = ShadowMapsInUse();
    for (int i = 0; i < maps; ++i) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, (only ? only : shadowMaps_[i].get())->Texture());
    }
    glActiveTexture(GL_TEXTURE0);
    lit_->Set("uShadowMap", 0);
    if (maps > 1) lit_->Set("uShadowMapOther", 1);
  }
  lit_->Set("uInverseViewProjection", glm::inverse(view.projection * view.view));
  SetLight(*lit_, view, environment);
}

void Renderer::SetLight(Shader& shader, const RenderView& view,
                        const RenderEnvironment& environment) {
  shader.Set("uViewProjection", view.projection * view.view);
  shader.Set("uEye", view.eye);
  shader.Set("uVignette", environment.vignette);
  Vector3 sun = environment.sunDirection;
  shader.Set("uSunDirection", glm::length(sun) > 0.0f ? glm::normalize(sun) : Vector3(0, 1, 0));
  shader.Set("uSunColor", Linear(environment.sunColor) * environment.sunIntensity);
  shader.Set("uAmbientSky", Linear(environment.ambientSky) * environment.ambientIntensity);
  shader.Set("uAmbientGround", Linear(environment.ambientGround) * environment.ambientIntensity);
  shader.Set("uSpecular", environment.specular);
  shader.Set("uFogColor", Linear(environment.skyHorizon));
  shader.Set("uFogRange", Vector2(environment.fogStart,
                                  std::max(environment.fogEnd, environment.fogStart + 1e-3f)));
}

void Renderer::DrawVertexLit(const RenderView& view, const RenderEnvironment& environment,
                             std::span<const Run> runs) {
  if (runs.empty()) return;
  vertexLit_->Use();
  SetLight(*vertexLit_, view, environment);
  const std::size_t before = stats_.triangles;
  DrawRuns(runs, stats_.drawCalls, stats_.triangles);
  stats_.vertexLitTriangles += stats_.triangles - before;
  lit_->Use();
}

std::vector<Renderer::ShadowPatch> Renderer::ShadowPatches(const Matrix4x4& viewProjection,
                                                           const RenderEnvironment& environment,
                                                           Vector2Int viewport,
                                                           std::span<const Pick> resting,
                                                           std::span<const Pick> moving) {
  std::vector<ShadowPatch> patches;
  if (resting.empty()) return patches;
  std::vector<Box> receivers;
  receivers.reserve(resting.size());
  for (const Pick& pick : resting) receivers.push_back(WorldBox(*pick.mesh, pick.item->model));
  Vector3 toSun = environment.sunDirection;
  toSun = glm::length(toSun) > 0.0f ? glm::normalize(toSun) : Vector3(0, 1, 0);
  auto sweep = [&](Box box, float floor) {
    const float reach = std::max(box.max.y - floor, 0.0f) / toSun.y;
    box.Take({box.min - toSun * reach, box.max - toSun * reach});
    return box;
  };
  // Each moving caster's box swept away from the sun holds its shadow on the still pieces: swept
  // down to the lowest top among the pieces beneath the sweep, a shadow going past a tile's edge
  // is followed down to what lies under it. Boxes that touch become one.
  std::vector<Box> shadowed;
  bool everywhere = false;
  for (const Pick& pick : moving) {
    if (!CastsIntoMap(*pick.item)) continue;
    if (toSun.y < LOW_SUN) {
      everywhere = true;
      break;
    }
    const Box caster = WorldBox(*pick.mesh, pick.item->model);
    float floor = caster.min.y;
    Box swept = sweep(caster, floor);
    for (bool lower = true; lower;) {
      lower = false;
      for (const Box& receiver : receivers) {
        const bool beneath = receiver.min.x <= swept.max.x && swept.min.x <= receiver.max.x &&
                             receiver.min.z <= swept.max.z && swept.min.z <= receiver.max.z;
        if (beneath && receiver.max.y < floor) {
          floor = receiver.max.y;
          lower = true;
        }
      }
      swept = sweep(caster, floor);
    }
    shadowed.push_back(swept);
  }
  // Each box joins the first region it touches, then regions that have come to touch join up:
  // a hero's pieces and its neighbours' become one region in a pass or two.
  std::vector<Box> regions;
  for (const Box& box : shadowed) {
    auto touched = std::find_if(regions.begin(), regions.end(),
                                [&](const Box& region) { return region.Overlaps(box); });
    if (touched == regions.end()) {
      regions.push_back(box);
    } else {
      touched->Take(box);
    }
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      for (std::size_t j = i + 1; j < regions.size();) {
        if (regions[i].Overlaps(regions[j])) {
          regions[i].Take(regions[j]);
          regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        } else {
          ++j;
        }
      }
    }
  }
  auto addPatch = [&](Vector2Int corner, Vector2Int size, const Box* within) {
    std::vector<Pick> found;
    for (std::size_t i = 0; i < resting.size(); ++i) {
      if (!within || receivers[i].Overlaps(*within)) found.push_back(resting[i]);
    }
    if (found.empty()) return;
    ShadowPatch& patch = patches.emplace_back();
    patch.corner = corner;
    patch.size = size;
    AddRuns(viewProjection, found, true, patch.runs);
  };
  if (everywhere) {
    addPatch({0, 0}, viewport, nullptr);
    return patches;
  }
  for (const Box& box : regions) {
    Vector2 low(std::numeric_limits<float>::max());
    Vector2 high(-std::numeric_limits<float>::max());
    bool behind = false;
    for (int i = 0; i < 8; ++i) {
      const Vector4 clip = viewProjection * Vector4(box.Corner(i), 1.0f);
      if (clip.w <= 1e-4f) {
        behind = true;
        break;
      }
      const Vector2 pixel = (Vector2(clip) / clip.w * 0.5f + Vector2(0.5f)) * Vector2(viewport);
      low = glm::min(low, pixel);
      high = glm::max(high, pixel);
    }
    Vector2Int corner(0, 0);
    Vector2Int far = viewport;
    if (!behind) {
      corner = glm::clamp(Vector2Int(glm::floor(low)) - PATCH_MARGIN, Vector2Int(0), viewport);
      far = glm::clamp(Vector2Int(glm::ceil(high)) + PATCH_MARGIN, Vector2Int(0), viewport);
    }
    if (far.x <= corner.x || far.y <= corner.y) continue;
    addPatch(corner, far - corner, &box);
  }
  return patches;
}

void Renderer::DrawRuns(std::span<const Run> runs, std::size_t& drawCalls, std::size_t& triangles) {
  for (const Run& run : runs) {
    glFrontFace(run.keepsWinding ? GL_CCW : GL_CW);
    const GpuMesh& mesh = Upload(*run.mesh);
    mesh.DrawInstances(instanceBuffer_, run.first, run.count);
    ++drawCalls;
    triangles += static_cast<std::size_t>(mesh.TriangleCount()) * run.count;
  }
}

const GpuMesh& Renderer::Upload(const Mesh& mesh) {
  CachedMesh& cached = meshes_[mesh.Id()];
  if (!cached.gpu) cached.gpu = std::make_unique<GpuMesh>(mesh);
  cached.lastFrame = frame_;
  return *cached.gpu;
}

void Renderer::DropUnused() {
  std::erase_if(meshes_, [&](const auto& entry) {
    return frame_ - entry.second.lastFrame > UNUSED_FRAMES_BEFORE_DROP;
  });
}

}  // namespace engine
