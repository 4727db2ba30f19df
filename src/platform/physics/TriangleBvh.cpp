#include "platform/physics/TriangleBvh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace kst {
namespace {

constexpr int kLeafSize = 4;

// Möller–Trumbore: distance t along o + t·d and barycentric (u, v) of the hit. The sign of det
// tells the side: det = −dot(d, cross(e1, e2)), so with front faces wound clockwise (face normal
// cross(e1, e2)) det > 0 means the ray meets the front.
bool RayTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c,
                 bool hitBackfaces, float& t, float& u, float& v) {
  const Vec3 e1 = b - a;
  const Vec3 e2 = c - a;
  const Vec3 p = glm::cross(d, e2);
  const float det = glm::dot(e1, p);
  if (det == 0 || (!hitBackfaces && det < 0)) return false;
  const float inv = 1.0f / det;
  const Vec3 s = o - a;
  // A hit within the rounding error of u and v (about ε · |s| · |p| / |det|) off an edge counts,
  // so that a ray through an edge or a corner that triangles of a closed mesh share meets one of
  // them instead of slipping through the crack.
  const float slack = 2 * std::numeric_limits<float>::epsilon() * glm::length(s) *
                      (glm::length(p) + glm::length(d) * glm::length(e1)) * std::abs(inv);
  u = glm::dot(s, p) * inv;
  if (u < -slack || u > 1 + slack) return false;
  const Vec3 q = glm::cross(s, e1);
  v = glm::dot(d, q) * inv;
  if (v < -slack || u + v > 1 + slack) return false;
  t = glm::dot(e2, q) * inv;
  return t >= 0;
}

// Slab test against a box; the entry distance when the ray meets it before `maxDistance`.
bool RayBox(const Vec3& o, const Vec3& invD, const Vec3& lo, const Vec3& hi, float maxDistance,
            float& entry) {
  float tNear = 0;
  float tFar = maxDistance;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to the slabs of an axis (1 / ±0 = ±∞) meets the box only from between them,
    // their planes included: a ray along the box's face may still meet the triangles on it.
    if (std::isinf(invD[axis])) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) * invD[axis];
    float t1 = (hi[axis] - o[axis]) * invD[axis];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tNear) tNear = t0;
    if (t1 < tFar) tFar = t1;
    if (tNear > tFar) return false;
  }
  entry = tNear;
  return true;
}

}  // namespace

TriangleBvh::TriangleBvh(const Mesh& mesh) : vertices_(mesh.vertices()) {
  int index = 0;
  for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
    const auto& idx = mesh.GetTriangles(sub);
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
      triangles_.push_back({{idx[i], idx[i + 1], idx[i + 2]}, index++});
  }
  const size_t n = triangles_.size();
  if (n == 0) return;

  // Order the triangles along a Morton curve through their centroids (10 bits per axis within
  // the centroids' box), so that runs of the order are compact in space; the tree then splits
  // each run in half. One sort replaces a median search on every level.
  std::vector<Vec3> centroid(n);
  Vec3 clo(std::numeric_limits<float>::max());
  Vec3 chi(-std::numeric_limits<float>::max());
  for (size_t i = 0; i < n; ++i) {
    const auto& c = triangles_[i].corners;
    centroid[i] = (vertices_[c[0]] + vertices_[c[1]] + vertices_[c[2]]) / 3.0f;
    clo = glm::min(clo, centroid[i]);
    chi = glm::max(chi, centroid[i]);
  }
  const Vec3 extent = chi - clo;
  const Vec3 scale(extent.x > 0 ? 1023.0f / extent.x : 0.0f,
                   extent.y > 0 ? 1023.0f / extent.y : 0.0f,
                   extent.z > 0 ? 1023.0f / extent.z : 0.0f);
  auto spread = [](uint64_t v) {  // 10 bits → every third bit
    v = (v | (v << 16)) & 0x030000FF;
    v = (v | (v << 8)) & 0x0300F00F;
    v = (v | (v << 4)) & 0x030C30C3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
  };
  std::vector<uint64_t> keys(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 q = (centroid[i] - clo) * scale;
    const uint64_t code = (spread(static_cast<uint64_t>(q.x)) << 2) |
                          (spread(static_cast<uint64_t>(q.y)) << 1) |
                          spread(static_cast<uint64_t>(q.z));
    keys[i] = (code << 32) | i;  // the index keeps equal codes in mesh order
  }
  std::sort(keys.begin(), keys.end());
  std::vector<Triangle> sorted(n);
  codes_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    sorted[i] = triangles_[keys[i] & 0xFFFFFFFFu];
    codes_[i] = static_cast<uint32_t>(keys[i] >> 32);
  }
  triangles_ = std::move(sorted);
  nodes_.reserve(2 * n / kLeafSize + 1);
  Build(0, static_cast<int>(n));
  codes_.clear();
  codes_.shrink_to_fit();
}

int TriangleBvh::Build(int first, int count) {
  const int self = static_cast<int>(nodes_.size());
  nodes_.push_back({});
  if (count <= kLeafSize) {
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(-std::numeric_limits<float>::max());
    for (int i = first; i < first + count; ++i)
      for (int k : triangles_[static_cast<size_t>(i)].corners) {
        lo = glm::min(lo, vertices_[k]);
        hi = glm::max(hi, vertices_[k]);
      }
    nodes_[self] = {lo, hi, first, count, 0};
    return self;
  }
  // Split where the highest bit in which the run's codes differ turns from 0 to 1: the two
  // halves are then the two halves of a box of the Morton grid. Equal codes split by count.
  const uint32_t a = codes_[static_cast<size_t>(first)];
  const uint32_t z = codes_[static_cast<size_t>(first + count - 1)];
  int half = count / 2;
  if (a != z) {
    const uint32_t bit = 1u << (31 - std::countl_zero(a ^ z));
    const auto begin = codes_.begin() + first;
    half = static_cast<int>(
        std::partition_point(begin, begin + count, [&](uint32_t c) { return (c & bit) == 0; }) -
        begin);
  }
  const int left = Build(first, half);
  const int right = Build(first + half, count - half);
  nodes_[self] = {glm::min(nodes_[left].lo, nodes_[right].lo),
                  glm::max(nodes_[left].hi, nodes_[right].hi), left, 0, right};
  return self;
}

bool TriangleBvh::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                          bool hitBackfaces, Hit& hit) const {
  if (nodes_.empty()) return false;
  const Vec3 invD = 1.0f / direction;
  float best = maxDistance;
  int bestSlot = -1;
  float bestU = 0, bestV = 0;
  // Boxes still to visit with the distance where the ray enters them. The tree has at most
  // 30 levels of code bits plus 31 of halving equal codes, and each level adds at most one
  // entry, so 64 entries always suffice.
  struct Pending {
    int node;
    float entry;
  };
  Pending stack[64];
  int top = 0;
  float rootEntry;
  if (RayBox(origin, invD, nodes_[0].lo, nodes_[0].hi, best, rootEntry))
    stack[top++] = {0, rootEntry};
  while (top > 0) {
    const Pending p = stack[--top];
    if (p.entry > best) continue;  // a nearer hit was found meanwhile
    const BoxNode& n = nodes_[p.node];
    if (n.count > 0) {
      for (int i = n.first; i < n.first + n.count; ++i) {
        const Triangle& tri = triangles_[i];
        float t, u, v;
        if (!RayTriangle(origin, direction, vertices_[tri.corners[0]], vertices_[tri.corners[1]],
                         vertices_[tri.corners[2]], hitBackfaces, t, u, v) ||
            t > best)
          continue;
        if (t < best || bestSlot < 0 || tri.index < triangles_[bestSlot].index) {
          best = t;
          bestSlot = i;
          bestU = u;
          bestV = v;
        }
      }
      continue;
    }
    // Visit the nearer child first (pushed last), so that the farther one may be cut off.
    float le = 0, re = 0;
    const BoxNode& l = nodes_[n.first];
    const BoxNode& r = nodes_[n.right];
    const bool hitLeft = RayBox(origin, invD, l.lo, l.hi, best, le);
    const bool hitRight = RayBox(origin, invD, r.lo, r.hi, best, re);
    if (hitLeft && hitRight) {
      const bool leftFirst = le <= re;
      stack[top++] = leftFirst ? Pending{n.right, re} : Pending{n.first, le};
      stack[top++] = leftFirst ? Pending{n.first, le} : Pending{n.right, re};
    } else if (hitLeft) {
      stack[top++] = {n.first, le};
    } else if (hitRight) {
      stack[top++] = {n.right, re};
    }
  }
  if (bestSlot < 0) return false;
  const Triangle& tri = triangles_[bestSlot];
  hit.distance = best;
  hit.u = bestU;
  hit.v = bestV;
  hit.triangleIndex = tri.index;
  std::copy(std::begin(tri.corners), std::end(tri.corners), hit.corners);
  return true;
}

}  // namespace kst
