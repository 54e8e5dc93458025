// The sun's depth picture of the scene, so meshes can tell whether the sun reaches them. It covers
// a square area of the ground around a centre, seen straight along the sun's direction.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/gl.h"
#include "engine/render/render_environment.h"

namespace engine {

class ShadowMap {
 public:
  // Logs and returns nullptr when the driver refuses the depth texture.
  static std::unique_ptr<ShadowMap> Create(int size);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  int Size() const { return size_; }
  GLuint Texture() const { return texture_; }
  // Binds the depth buffer with a viewport over all of it, cleared to the far plane unless it is
  // to keep what it holds.
  void BeginDrawing(bool keep = false) const;
  // Takes the depths of a map of the same size.
  void CopyFrom(const ShadowMap& source) const;

  // World to the sun's clip space for the environment's shadow area.
  static Matrix4x4 LightViewProjection(const RenderEnvironment& environment);

 private:
  explicit ShadowMap(int size) : size_(size) {}

  int size_;
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
};

}  // namespace engine
