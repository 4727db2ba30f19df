/*
 * Compiles and links a pair of GLSL sources, then passes uniform values to the result. The Set
 * overloads find their uniform through Location, which remembers each answer. Use has to come
 * before Set, because glUniform calls write to whichever program is current.
 */
#include "app/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"

namespace kst {
namespace {

unsigned Compile(const std::string& program, GLenum kind, std::string_view source) {
  const unsigned shader = glCreateShader(kind);
  const char* text = source.data();
  // With an explicit length the source needs no terminating null, which a string_view doesn't
  // promise.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Fail("ShaderProgram::ShaderProgram: " + program +
         (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource)
    : name_(name) {
  const unsigned vs = Compile(name_, GL_VERTEX_SHADER, vertexSource);
  const unsigned fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    Fail("ShaderProgram::ShaderProgram: " + name_ + " does not link: " + log);
  }
}

ShaderProgram::~ShaderProgram() {
  glDeleteProgram(id_);
}

void ShaderProgram::Use() const {
  glUseProgram(id_);
}

int ShaderProgram::Location(std::string_view uniform) const {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  // glGetUniformLocation needs a null-terminated name, so the view is copied, but only on a miss.
  const std::string key(uniform);
  const int location = glGetUniformLocation(id_, key.c_str());
  // A location of -1 is kept too, so a uniform the program lacks costs one driver query.
  locations_.emplace(key, location);
  return location;
}

// Also sets samplers, whose value is the texture unit: 0 for GL_TEXTURE0. The argument's type
// picks the GL call and must match the GLSL type: an int given to a float uniform such as
// u_alphaOnly is a GL error and leaves it unchanged.
void ShaderProgram::Set(std::string_view u, int v) const {
  if (const int l = Location(u); l >= 0) glUniform1i(l, v);
}
void ShaderProgram::Set(std::string_view u, float v) const {
  if (const int l = Location(u); l >= 0) glUniform1f(l, v);
}
void ShaderProgram::Set(std::string_view u, const Vec2& v) const {
  if (const int l = Location(u); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::Set(std::string_view u, const Vec3& v) const {
  if (const int l = Location(u); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::Set(std::string_view u, const Vec4& v) const {
  if (const int l = Location(u); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}
// GLM stores matrices column by column as OpenGL expects, hence no transposing here or for Mat4.
void ShaderProgram::Set(std::string_view u, const glm::mat3& v) const {
  if (const int l = Location(u); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::Set(std::string_view u, const Mat4& v) const {
  if (const int l = Location(u); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace kst
