#include "engine/render/shadow_map.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/log.h"

namespace engine {

std::unique_ptr<ShadowMap> ShadowMap::Create(int size) {
  auto map = std::unique_ptr<ShadowMap>(new ShadowMap(size));
  glGenTextures(1, &map->texture_);
  glBindTexture(GL_TEXTURE_2D, map->texture_);
  // Sixteen bits hold the sun's depth range in steps far finer than the lookup's bias, at half
  // the memory of twenty-four (which drivers keep in 32-bit words).
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, size, size);
  // Compared lookups with linear filtering give a 2 x 2 soft edge for free.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &map->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, map->framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map->texture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("shadow map {}x{} is incomplete: 0x{:x}; drawing without shadows", size, size,
               status);
    return nullptr;
  }
  return map;
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

void ShadowMap::BeginDrawing(bool keep) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  if (!keep) glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::CopyFrom(const ShadowMap& source) const {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glBlitFramebuffer(0, 0, source.size_, source.size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
}

Matrix4x4 ShadowMap::LightViewProjection(const RenderEnvironment& environment) {
  Vector3 toSun = environment.sunDirection;
  toSun = glm::length(toSun) > 0.0f ? glm::normalize(toSun) : Vector3(0, 1, 0);
  float radius = std::max(environment.shadowRadius, 0.01f);
  Vector3 centre = environment.shadowCenter;
  // Any up that is not the sun's own direction will do; a sun straight overhead takes +z.
  Vector3 up = std::abs(toSun.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  Matrix4x4 view = glm::lookAtRH(centre + toSun * (2.0f * radius), centre, up);
  Matrix4x4 projection = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.0f, 4.0f * radius);
  return projection * view;
}

}  // namespace engine
