#include "app/render/UiBatch.h"

namespace kst {

void UiBatch::Use(unsigned texture, size_t count) {
  if (runs_.empty() || runs_.back().texture != texture)
    runs_.push_back({texture, vertices_.size(), 0});
  runs_.back().count += count;
}

void UiBatch::Quad(const Vec3 (&c)[4], const Vec2& uv0, const Vec2& uv1, const Vec4& color,
                   unsigned texture) {
  Use(texture, 6);
  const UiVertex ll{c[0], uv0, color}, ul{c[1], {uv0.x, uv1.y}, color}, ur{c[2], uv1, color},
      lr{c[3], {uv1.x, uv0.y}, color};
  vertices_.insert(vertices_.end(), {ll, ul, ur, ll, ur, lr});
}

void UiBatch::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, unsigned texture) {
  Use(texture, 3);
  vertices_.insert(vertices_.end(), {a, b, c});
}

void UiBatch::Clear() {
  vertices_.clear();
  runs_.clear();
}

}  // namespace kst
