#pragma once

#include <vector>

#include "platform/math/EngineMath.h"

namespace kst {

struct UiVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

// The triangles of interface graphics in drawing order, cut into runs that share a texture (a
// picture, or the glyph atlas whose red channel is coverage).
class UiBatch {
 public:
  struct Run {
    unsigned texture;  // 0: the glyph atlas
    size_t first;
    size_t count;
  };
  // Vertices [first, first + count).
  struct Range {
    size_t first;
    size_t count;
  };

  // A quad with corners lower-left, upper-left, upper-right, lower-right.
  void Quad(const Vec3 (&corners)[4], const Vec2& uvMin, const Vec2& uvMax, const Vec4& color,
            unsigned texture);
  void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, unsigned texture);
  void Clear();
  // Removes vertex ranges (in order, not overlapping) from the runs; what remains keeps its
  // order and textures.
  void Drop(const std::vector<Range>& ranges);
  bool empty() const { return vertices_.empty(); }
  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<Run>& runs() const { return runs_; }

 private:
  void Use(unsigned texture, size_t vertices);
  std::vector<UiVertex> vertices_;
  std::vector<Run> runs_;
};

}  // namespace kst
