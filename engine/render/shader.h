// A linked GLSL ES 3.00 program with its uniform locations looked up once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace engine {

class Shader {
 public:
  // Compiles and links; on failure logs the driver's message under the shader's name, fills error
  // (when given) and returns nullptr.
  static std::unique_ptr<Shader> Create(std::string_view name, std::string_view vertexSource,
                                        std::string_view fragmentSource,
                                        std::string* error = nullptr);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  void Use() const;
  // A uniform the program does not have (or the compiler dropped) is silently ignored.
  void Set(const char* uniform, float value);
  // Integer uniforms, such as the texture unit of a sampler.
  void Set(const char* uniform, int value);
  void Set(const char* uniform, Vector2 value);
  void Set(const char* uniform, Vector3 value);
  void Set(const char* uniform, Vector4 value);
  void Set(const char* uniform, const Matrix4x4& value);
  void Set(const char* uniform, const glm::mat3& value);

 private:
  explicit Shader(GLuint program) : program_(program) {}
  GLint Location(const char* uniform);

  GLuint program_;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
