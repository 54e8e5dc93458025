#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/builtin_shaders.h"

namespace engine {
namespace {

// Frames a mesh may go undrawn before its upload is freed.
constexpr std::uint64_t UNUSED_FRAMES_BEFORE_DROP = 600;

Vector3 Linear(Color c) {
  return glm::pow(Vector3(c.r, c.g, c.b), Vector3(2.2f));
}

float DistanceSquared(const DrawItem& item, Vector3 eye) {
  Vector3 offset = Vector3(item.model[3]) - eye;
  return glm::dot(offset, offset);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
  auto lit =
      Shader::Create("lit", BuiltinShaders::LitVertex(), BuiltinShaders::LitFragment(), error);
  if (!lit) return nullptr;
  auto sky =
      Shader::Create("sky", BuiltinShaders::SkyVertex(), BuiltinShaders::SkyFragment(), error);
  if (!sky) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(lit), std::move(sky)));
}

Renderer::Renderer(std::unique_ptr<Shader> lit, std::unique_ptr<Shader> sky)
    : lit_(std::move(lit)), sky_(std::move(sky)) {
  glGenVertexArrays(1, &emptyVertexArray_);
}

Renderer::~Renderer() {
  glDeleteVertexArrays(1, &emptyVertexArray_);
}

void Renderer::Draw(RenderTarget& target, const RenderView& view,
                    const RenderEnvironment& environment, std::span<const DrawItem> items) {
  ++frame_;
  target.Bind();
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky(view, environment);

  std::vector<const DrawItem*> opaque;
  std::vector<const DrawItem*> translucent;
  for (const DrawItem& item : items) {
    if (!item.mesh || item.color.a <= 0.0f) continue;
    (item.color.a < 1.0f ? translucent : opaque).push_back(&item);
  }
  std::stable_sort(translucent.begin(), translucent.end(), [&](auto* a, auto* b) {
    return DistanceSquared(*a, view.eye) > DistanceSquared(*b, view.eye);
  });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  SetLighting(view, environment);
  DrawItems(view, opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(view, translucent);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  target.Resolve();
  DropUnused();
}

void Renderer::DrawSky(const RenderView& view, const RenderEnvironment& environment) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  sky_->Use();
  sky_->Set("uInverseViewProjection", glm::inverse(view.projection * view.view));
  sky_->Set("uZenith", Linear(environment.skyZenith));
  sky_->Set("uHorizon", Linear(environment.skyHorizon));
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void Renderer::SetLighting(const RenderView& view, const RenderEnvironment& environment) {
  lit_->Use();
  lit_->Set("uViewProjection", view.projection * view.view);
  lit_->Set("uEye", view.eye);
  Vector3 sun = environment.sunDirection;
  lit_->Set("uSunDirection", glm::length(sun) > 0.0f ? glm::normalize(sun) : Vector3(0, 1, 0));
  lit_->Set("uSunColor", Linear(environment.sunColor) * environment.sunIntensity);
  lit_->Set("uAmbientSky", Linear(environment.ambientSky) * environment.ambientIntensity);
  lit_->Set("uAmbientGround", Linear(environment.ambientGround) * environment.ambientIntensity);
  lit_->Set("uSpecular", environment.specular);
  lit_->Set("uFogColor", Linear(environment.skyHorizon));
  lit_->Set("uFogRange", Vector2(environment.fogStart,
                                 std::max(environment.fogEnd, environment.fogStart + 1e-3f)));
}

void Renderer::DrawItems(const RenderView& view, std::span<const DrawItem* const> items) {
  Matrix4x4 viewProjection = view.projection * view.view;
  for (const DrawItem* item : items) {
    // A right-handed projection keeps counter-clockwise triangles counter-clockwise on screen and
    // its determinant is negative; a left-handed camera or a mirrored model flips the winding.
    bool keepsWinding = glm::determinant(viewProjection * item->model) < 0.0f;
    glFrontFace(keepsWinding ? GL_CCW : GL_CW);
    lit_->Set("uModel", item->model);
    lit_->Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(item->model))));
    Vector3 color = Linear(item->color);
    lit_->Set("uColor", Vector4(color, item->color.a));
    Upload(*item->mesh).Draw();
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
