// Draws the blobs of a frame: one flat quad each at its centre, darkening what lies under it with a
// soft round edge, tested against the scene's depth and writing none. One draw for all of them.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl.h"
#include "engine/render/render_view.h"
#include "engine/render/shader.h"

namespace engine {

struct RenderBlob {
  Vector3 centre{0.0f};
  float radius = 0.0f;
};

class BlobShadows {
 public:
  // Needs a current context; nullptr (logged) when the program does not build.
  static std::unique_ptr<BlobShadows> Create();
  ~BlobShadows();
  BlobShadows(const BlobShadows&) = delete;
  BlobShadows& operator=(const BlobShadows&) = delete;

  // darkness is how much of the light the middle of a blob takes away (0 to 1).
  void Draw(const RenderView& view, std::span<const RenderBlob> blobs, float darkness);

 private:
  struct Corner {
    Vector3 position;
    Vector2 local;
  };
  explicit BlobShadows(std::unique_ptr<Shader> program);

  std::unique_ptr<Shader> program_;
  GLuint vertexArray_ = 0;
  GLuint buffer_ = 0;
  std::vector<Corner> corners_;
};

}  // namespace engine
