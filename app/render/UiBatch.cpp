/*
 * Collects triangles in one vertex list and, beside it, runs of consecutive vertices with the same
 * texture. Quad, Triangle and Drop announce their vertices through Use before appending them, so
 * the runs cover the list without gaps.
 */
#include "app/render/UiBatch.h"

#include <algorithm>
#include <cstddef>

namespace kst {

// Must come before the append, since a new run starts at the present end of the list.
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

void UiBatch::Drop(const std::vector<Range>& ranges) {
  if (ranges.empty()) return;
  std::vector<UiVertex> vertices;
  std::vector<Run> runs;
  vertices.swap(vertices_);
  runs.swap(runs_);
  auto dropped = ranges.begin();
  // A run of 12 vertices with [3, 6) dropped copies 0–2 and 6–11, and Use joins them into one run
  // of 9. `dropped` only moves forward, which is why the ranges must be in order.
  for (const Run& run : runs) {
    for (size_t v = run.first; v < run.first + run.count;) {
      while (dropped != ranges.end() && dropped->first + dropped->count <= v) ++dropped;
      size_t end = run.first + run.count;
      if (dropped != ranges.end() && dropped->first <= v) {
        v = std::min(end, dropped->first + dropped->count);
        continue;
      }
      if (dropped != ranges.end()) end = std::min(end, dropped->first);
      Use(run.texture, end - v);
      vertices_.insert(vertices_.end(), vertices.begin() + static_cast<std::ptrdiff_t>(v),
                       vertices.begin() + static_cast<std::ptrdiff_t>(end));
      v = end;
    }
  }
}

void UiBatch::Clear() {
  vertices_.clear();
  runs_.clear();
}

}  // namespace kst
