#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/math/EngineMath.h"

namespace kst {

// A linked GLSL program with its uniform locations looked up once per name. The sources are
// built into the program, so a compile or link error is a bug of ours and stops with the log.
class ShaderProgram {
 public:
  ShaderProgram(std::string_view name, std::string_view vertexSource,
                std::string_view fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  const std::string& name() const { return name_; }
  void Use() const;
  // -1 when the program has no such active uniform (setting it then does nothing).
  int Location(std::string_view uniform) const;
  bool Has(std::string_view uniform) const { return Location(uniform) >= 0; }

  void Set(std::string_view uniform, int value) const;
  void Set(std::string_view uniform, float value) const;
  void Set(std::string_view uniform, const Vec2& value) const;
  void Set(std::string_view uniform, const Vec3& value) const;
  void Set(std::string_view uniform, const Vec4& value) const;
  void Set(std::string_view uniform, const glm::mat3& value) const;
  void Set(std::string_view uniform, const Mat4& value) const;

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string name_;
  unsigned id_ = 0;
  mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> locations_;
};

}  // namespace kst
