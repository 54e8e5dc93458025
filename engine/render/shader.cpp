/*
 * Builds GLSL programs and sets their uniforms. Creation tries the program cache first; on a miss
 * it compiles both stages, links them and offers the result to the cache, and the first step to
 * fail supplies the one message that is logged and returned. Each Set goes through a location
 * looked up by name and remembered per program. The glUniform calls write to whichever program is
 * current, so Use has to come before Set.
 */
#include "engine/render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/log.h"
#include "engine/render/program_cache.h"

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // GL's length counts the closing NUL, so an 11-character log reports 12 and the loop below trims
  // the extra byte. A length of 0 still gives a one-byte buffer, which trims to an empty string.
  std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

GLuint Compile(GLenum stage, std::string_view source, std::string& failure) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.data();
  auto length = static_cast<GLint>(source.size());
  // The length goes along because a string_view need not end in a NUL.
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  failure = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " stage does not compile: " + InfoLog(shader, false);
  // Deleted only after InfoLog has read the message from it.
  glDeleteShader(shader);
  return 0;
}

GLuint Link(GLuint vertex, GLuint fragment, std::string& failure) {
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Asked before the link, so that the program cache may take the binary afterwards.
  glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  failure = "program does not link: " + InfoLog(program, true);
  glDeleteProgram(program);
  return 0;
}

}  // namespace

std::unique_ptr<Shader> Shader::Create(std::string_view name, std::string_view vertexSource,
                                       std::string_view fragmentSource, std::string* error) {
  if (GLuint kept = ProgramCache::Load(name, vertexSource, fragmentSource)) {
    return std::unique_ptr<Shader>(new Shader(kept));
  }
  std::string failure;
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, failure);
  // Skipped when the vertex stage failed, so failure keeps that stage's message.
  GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, failure) : 0;
  GLuint program = vertex && fragment ? Link(vertex, fragment, failure) : 0;
  // A linked program keeps its attached stages alive: GL only marks them here and frees them with
  // the program.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  if (!program) {
    Log::Error("shader {}: {}", name, failure);
    if (error) *error = std::string(name) + ": " + failure;
    return nullptr;
  }
  ProgramCache::Store(program, name, vertexSource, fragmentSource);
  return std::unique_ptr<Shader>(new Shader(program));
}

Shader::~Shader() {
  glDeleteProgram(program_);
}

void Shader::Use() const {
  glUseProgram(program_);
}

GLint Shader::Location(const char* uniform) {
  auto found = locations_.find(uniform);
  if (found != locations_.end()) return found->second;
  GLint location = glGetUniformLocation(program_, uniform);
  // A missing uniform's -1 is remembered too, so the driver is asked once per name; glUniform
  // calls ignore location -1.
  locations_.emplace(uniform, location);
  return location;
}

void Shader::Set(const char* uniform, float value) {
  glUniform1f(Location(uniform), value);
}

void Shader::Set(const char* uniform, int value) {
  glUniform1i(Location(uniform), value);
}

void Shader::Set(const char* uniform, Vector2 value) {
  glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}

void Shader::Set(const char* uniform, Vector3 value) {
  glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}

void Shader::Set(const char* uniform, Vector4 value) {
  glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}

void Shader::Set(const char* uniform, const Matrix4x4& value) {
  // No transpose: glm stores matrices by column, as GL reads them.
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::Set(const char* uniform, const glm::mat3& value) {
  glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine
