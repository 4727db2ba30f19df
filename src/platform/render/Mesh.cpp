/*
 * Stores and edits triangle geometry, derives bounds, normals and tangents from it, and merges
 * several meshes into one. Positions come first: attributes and indices are checked against the
 * current vertex array, so they must be set after it. Methods that change positions end in
 * RecalculateBounds, which also raises the version; the other mutators raise it themselves.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/SignatureHasher.h"

namespace kst {
namespace {

// An attribute of the wrong length is emptied, which counts as absent, so the rule \"empty or as
// long as the vertices\" survives a new vertex array.
template <class T>
void DropIfMismatched(std::vector<T>& attribute, size_t count) {
  if (attribute.size() != count) attribute.clear();
}

// Some unit vector at right angles to n.
Vec3 AnyPerpendicular(const Vec3& n) {
  // The helper axis must not be nearly parallel to n, or the cross product would shrink towards
  // zero. For n = (1, 0, 0) the test fails and kUp is taken instead of kRight.
  const Vec3 other = std::abs(n.x) < 0.9f ? kRight : kUp;
  return SafeNormalize(glm::cross(other, n));
}

}  // namespace

// An empty array removes the attribute. The length is checked before the move, while values still
// holds its elements.
template <class T>
void Mesh::SetAttribute(std::vector<T>& slot, std::vector<T> values, const char* what) {
  KST_ASSERT(values.empty() || values.size() == vertices_.size(),
             std::string("Mesh::") + what + ": the array must be empty or as long as the vertices");
  slot = std::move(values);
  ++version_;
}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
  // Existing triangles must still fit, so a smaller array needs the triangles cut down first. A
  // negative index would become a huge size_t and fail the same test.
  for (auto& sub : subMeshes_)
    for (int i : sub)
      KST_ASSERT(static_cast<size_t>(i) < vertices.size(),
                 "Mesh::SetVertices: the triangles use vertices beyond the new array");
  vertices_ = std::move(vertices);
  const size_t n = vertices_.size();
  // Arrays whose length still matches are kept unchanged, so after moving vertices the old normals
  // and tangents remain until they are set or recalculated.
  DropIfMismatched(normals_, n);
  DropIfMismatched(tangents_, n);
  DropIfMismatched(uv_, n);
  DropIfMismatched(uv2_, n);
  DropIfMismatched(colors_, n);
  RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vec3> v) {
  SetAttribute(normals_, std::move(v), "SetNormals");
}
void Mesh::SetTangents(std::vector<Vec4> v) {
  SetAttribute(tangents_, std::move(v), "SetTangents");
}
void Mesh::SetUV(std::vector<Vec2> v) {
  SetAttribute(uv_, std::move(v), "SetUV");
}
void Mesh::SetUV2(std::vector<Vec2> v) {
  SetAttribute(uv2_, std::move(v), "SetUV2");
}
void Mesh::SetColors(std::vector<Vec4> v) {
  SetAttribute(colors_, std::move(v), "SetColors");
}

void Mesh::SetSubMeshCount(int count) {
  KST_ASSERT(count >= 1, "Mesh::SetSubMeshCount: a mesh has at least one sub-mesh");
  subMeshes_.resize(static_cast<size_t>(count));
  ++version_;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  KST_ASSERT(subMesh >= 0 && subMesh < subMeshCount(), "Mesh::GetTriangles: no such sub-mesh");
  return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  all.reserve(triangleCount() * 3);
  for (auto& sub : subMeshes_) all.insert(all.end(), sub.begin(), sub.end());
  return all;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (auto& sub : subMeshes_) n += sub.size() / 3;
  return n;
}

// Replaces the sub-mesh's whole index list. The vertices must already be in place, since each
// index is checked against them.
void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
  KST_ASSERT(subMesh >= 0 && subMesh < subMeshCount(), "Mesh::SetTriangles: no such sub-mesh");
  KST_ASSERT(indices.size() % 3 == 0, "Mesh::SetTriangles: the index count is not a multiple of 3");
  for (int i : indices)
    KST_ASSERT(i >= 0 && static_cast<size_t>(i) < vertices_.size(),
               "Mesh::SetTriangles: an index lies outside the vertex array");
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
  } else {
    // Starting from the first vertex keeps the origin out of the box: x values 2 and 5 give 2 to
    // 5, not 0 to 5.
    Vec3 lo = vertices_[0];
    Vec3 hi = vertices_[0];
    for (const Vec3& v : vertices_) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
  }
  ++version_;
}

// Sums are kept per index, not per position: vertices at the same place with different indices are
// not smoothed together, which preserves hard edges and seams.
void Mesh::RecalculateNormals() {
  std::vector<Vec3> n(vertices_.size(), Vec3(0));
  for (auto& sub : subMeshes_)
    for (size_t t = 0; t + 2 < sub.size(); t += 3) {
      const int a = sub[t], b = sub[t + 1], c = sub[t + 2];
      // The cross product's length is twice the triangle's area: larger faces weigh more.
      const Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      n[a] += face;
      n[b] += face;
      n[c] += face;
    }
  for (Vec3& v : n) v = SafeNormalize(v);
  normals_ = std::move(n);
  ++version_;
}

// Sums the directions of growing u and v over the faces at each vertex, then turns each sum into a
// tangent at right angles to the normal. It depends on current normals, and normals of the right
// length are used as they are, not refreshed.
void Mesh::RecalculateTangents() {
  if (normals_.size() != vertices_.size()) RecalculateNormals();
  const size_t count = vertices_.size();
  std::vector<Vec3> sdir(count, Vec3(0));
  std::vector<Vec3> tdir(count, Vec3(0));
  if (uv_.size() == count) {
    for (auto& sub : subMeshes_)
      for (size_t t = 0; t + 2 < sub.size(); t += 3) {
        const int i0 = sub[t], i1 = sub[t + 1], i2 = sub[t + 2];
        const Vec3 e1 = vertices_[i1] - vertices_[i0];
        const Vec3 e2 = vertices_[i2] - vertices_[i0];
        const Vec2 d1 = uv_[i1] - uv_[i0];
        const Vec2 d2 = uv_[i2] - uv_[i0];
        // Solves the two edges for the position change per unit of u and v. With e1 = (1, 0, 0),
        // e2 = (0, 1, 0), d1 = (2, 0) and d2 = (0, 1), det is 2, s is (0.5, 0, 0) and w is (0, 1,
        // 0). A det near zero would make r blow up.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(det) < 1e-12f) continue;  // no texture gradient on this face
        const float r = 1.0f / det;
        const Vec3 s = (e1 * d2.y - e2 * d1.y) * r;  // direction of growing u
        const Vec3 w = (e2 * d1.x - e1 * d2.x) * r;  // direction of growing v
        for (int i : {i0, i1, i2}) {
          sdir[i] += s;
          tdir[i] += w;
        }
      }
  }
  std::vector<Vec4> out(count);
  for (size_t i = 0; i < count; ++i) {
    const Vec3& n = normals_[i];
    // Gram-Schmidt: remove the normal's part, so that the tangent lies in the surface.
    Vec3 t = SafeNormalize(sdir[i] - n * glm::dot(n, sdir[i]));
    // Reached when no face gave a direction, or when the summed direction ran along the normal.
    if (glm::length(t) == 0) t = AnyPerpendicular(n);
    // The sign records whether the texture is mirrored: −1 when cross(n, t) points against growing
    // v. With no v direction the dot product is 0 and the sign stays +1.
    const float w = glm::dot(glm::cross(n, t), tdir[i]) < 0.0f ? -1.0f : 1.0f;
    out[i] = Vec4(t, w);
  }
  tangents_ = std::move(out);
  ++version_;
}

// The result is built in a separate mesh and moved in at the end, so this mesh may itself be one
// of the pieces.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes,
                         bool useMatrices) {
  // Pick the pieces that can be used and find which attributes the result carries.
  std::vector<const CombineInstance*> used;
  bool hasNormals = false, hasTangents = false, hasUV = false, hasUV2 = false, hasColors = false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const CombineInstance& p = pieces[i];
    if (!p.mesh) {
      Log::Error("Mesh::CombineMeshes: piece " + std::to_string(i) + " has no mesh");
      continue;
    }
    if (p.subMeshIndex < 0 || p.subMeshIndex >= p.mesh->subMeshCount()) {
      Log::Error("Mesh::CombineMeshes: piece " + std::to_string(i) + " has no sub-mesh " +
                 std::to_string(p.subMeshIndex));
      continue;
    }
    used.push_back(&p);
    hasNormals |= !p.mesh->normals_.empty();
    hasTangents |= !p.mesh->tangents_.empty();
    hasUV |= !p.mesh->uv_.empty();
    hasUV2 |= !p.mesh->uv2_.empty();
    hasColors |= !p.mesh->colors_.empty();
  }

  Mesh out;
  // With no usable piece there is still one empty sub-mesh, as the rest of the class expects.
  out.subMeshes_.assign(mergeSubMeshes ? 1 : std::max<size_t>(used.size(), 1), {});
  for (size_t k = 0; k < used.size(); ++k) {
    const Mesh& m = *used[k]->mesh;
    const Mat4 t = useMatrices ? used[k]->transform : Mat4(1.0f);
    const glm::mat3 linear(t);
    // The inverse transpose keeps normals at right angles under uneven scale. Scaling x by 2 turns
    // the surface direction (1, 1, 0) into (2, 1, 0) and the normal (1, −1, 0) into (0.5, −1, 0);
    // their dot product is still 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0;
    // Indices of this piece shift by the vertices already collected: with base 4, index 2 becomes
    // 6. The piece's whole vertex array is copied, even when its sub-mesh uses a part of it.
    const int base = static_cast<int>(out.vertices_.size());
    const size_t n = m.vertices_.size();

    for (const Vec3& v : m.vertices_) out.vertices_.push_back(Vec3(t * Vec4(v, 1.0f)));
    // Adds exactly n values for a wanted attribute, falling back when the piece lacks it, so the
    // array keeps pace with the vertices.
    auto append = [n](auto& dst, const auto& src, bool wanted, auto fallback, auto convert) {
      if (!wanted) return;
      for (size_t i = 0; i < n; ++i) dst.push_back(src.empty() ? fallback : convert(src[i]));
    };
    auto same = [](const auto& v) { return v; };
    append(out.normals_, m.normals_, hasNormals, Vec3(0),
           [&](const Vec3& v) { return SafeNormalize(normalMatrix * v); });
    append(out.tangents_, m.tangents_, hasTangents, Vec4(0), [&](const Vec4& v) {
      // A tangent lies in the surface and so takes the plain linear part. Mirroring reverses the
      // cross product that gives the bitangent, and flipping w makes up for it.
      return Vec4(SafeNormalize(linear * Vec3(v)), mirrored ? -v.w : v.w);
    });
    append(out.uv_, m.uv_, hasUV, Vec2(0), same);
    append(out.uv2_, m.uv2_, hasUV2, Vec2(0), same);
    append(out.colors_, m.colors_, hasColors, Vec4(1), same);

    // k counts usable pieces, so skipped ones leave no gap: if piece 1 of three is skipped, piece
    // 2 fills sub-mesh 1.
    std::vector<int>& dst = out.subMeshes_[mergeSubMeshes ? 0 : k];
    const std::vector<int>& src = m.subMeshes_[static_cast<size_t>(used[k]->subMeshIndex)];
    for (size_t i = 0; i + 2 < src.size(); i += 3) {
      dst.push_back(base + src[i]);
      // Swapping the last two corners restores the front side after mirroring: (0, 1, 2) with base
      // 4 becomes (4, 6, 5).
      dst.push_back(base + src[mirrored ? i + 2 : i + 1]);
      dst.push_back(base + src[mirrored ? i + 1 : i + 2]);
    }
  }
  vertices_ = std::move(out.vertices_);
  normals_ = std::move(out.normals_);
  tangents_ = std::move(out.tangents_);
  uv_ = std::move(out.uv_);
  uv2_ = std::move(out.uv2_);
  colors_ = std::move(out.colors_);
  subMeshes_ = std::move(out.subMeshes_);
  RecalculateBounds();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  subMeshes_.assign(1, {});
  RecalculateBounds();
}

// The version stands for the contents, which avoids hashing whole arrays; setting identical data
// again therefore counts as a change.
void Mesh::AddShownState(SignatureHasher& h) const {
  h.Add(version_);
}

}  // namespace kst
