#include "engine/render/blob_shadows.h"

#include <cstddef>

#include "engine/platform/log.h"

namespace engine {
namespace {

// Lifted a little over the ground it lies on, and pulled nearer in depth, so the ground never
// shows through it where the two meet.
constexpr float LIFT = 0.01f;
constexpr float DEPTH_SLOPE_OFFSET = -1.0f;
constexpr float DEPTH_CONSTANT_OFFSET = -4.0f;

const char* BlobVertex() {
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
uniform mat4 uViewProjection;
out vec2 vLocal;
void main() {
  vLocal = aLocal;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

// Darkest over the inner half of the radius, then fading smoothly to nothing at the rim, as a
// shadow under a body lit from high up.
const char* BlobFragment() {
  return R"(#version 300 es
precision mediump float;
in vec2 vLocal;
uniform float uDarkness;
out vec4 outColor;
void main() {
  float d = dot(vLocal, vLocal);
  outColor = vec4(0.0, 0.0, 0.0, uDarkness * (1.0 - smoothstep(0.25, 1.0, d)));
}
)";
}

}  // namespace

std::unique_ptr<BlobShadows> BlobShadows::Create() {
  std::string error;
  auto program = Shader::Create("blob shadow", BlobVertex(), BlobFragment(), &error);
  if (!program) {
    Log::Warning("the blob shadow program did not build ({}); units cast no blob", error);
    return nullptr;
  }
  return std::unique_ptr<BlobShadows>(new BlobShadows(std::move(program)));
}

BlobShadows::BlobShadows(std::unique_ptr<Shader> program) : program_(std::move(program)) {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Corner),
                        reinterpret_cast<const void*>(offsetof(Corner, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Corner),
                        reinterpret_cast<const void*>(offsetof(Corner, local)));
  glBindVertexArray(0);
}

BlobShadows::~BlobShadows() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &buffer_);
}

void BlobShadows::Draw(const RenderView& view, std::span<const RenderBlob> blobs, float darkness) {
  if (blobs.empty() || darkness <= 0.0f) return;
  corners_.clear();
  for (const RenderBlob& blob : blobs) {
    const Vector3 c = blob.centre + Vector3(0.0f, LIFT, 0.0f);
    const float r = blob.radius;
    const Corner quad[4] = {{c + Vector3(-r, 0, -r), {-1, -1}},
                            {c + Vector3(r, 0, -r), {1, -1}},
                            {c + Vector3(r, 0, r), {1, 1}},
                            {c + Vector3(-r, 0, r), {-1, 1}}};
    for (int i : {0, 1, 2, 0, 2, 3}) corners_.push_back(quad[i]);
  }
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(Corner)),
               corners_.data(), GL_STREAM_DRAW);
  program_->Use();
  program_->Set("uViewProjection", view.projection * view.view);
  program_->Set("uDarkness", darkness);
  // Seen from above either winding may face the camera after a mirrored view; a flat quad needs
  // no culling.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Only the colour darkens: a picture shown over the UI (a hero on its stage) keeps its coverage.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(DEPTH_SLOPE_OFFSET, DEPTH_CONSTANT_OFFSET);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners_.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace engine
