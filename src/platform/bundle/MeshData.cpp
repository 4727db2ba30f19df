/*
 * Converts a mesh to and from its binary form, a fixed header followed by packed arrays of 32-bit
 * values. Encoding treats inconsistent arrays as a caller's bug and aborts, while decoding treats
 * bad bytes as bad data and returns nothing with an error text. Both directions go through the
 * header fields and arrays in the same order, so a change to one needs the same change in the
 * other. Decoding checks the header, then the total size, and only then allocates, copies and
 * checks the contents.
 */
#include "platform/bundle/MeshData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/bundle/ByteReader.h"
#include "platform/bundle/ByteWriter.h"
#include "platform/core/Log.h"

namespace kst {
namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'S', 'T', 'M'};
constexpr std::uint16_t kVersion = 1;
// One bit for each optional array; a mesh with uv and tangents has flags 1 + 4 = 5.
constexpr std::uint16_t kHasUv = 1, kHasNormals = 2, kHasTangents = 4;
constexpr std::uint16_t kKnownFlags = kHasUv | kHasNormals | kHasTangents;
// Magic 4, version 2, flags 2 and two counts of 4 bytes each.
constexpr size_t kHeaderBytes = 16;

// The helpers below view a vector of glm values as one run of floats, which padding inside an
// element would break.
static_assert(sizeof(glm::vec2) == 8 && sizeof(glm::vec3) == 12 && sizeof(glm::vec4) == 16,
              "mesh arrays are copied as packed floats");

// sizeof(Vec) / 4 is the number of floats in an element: 10 vec3 values are read as 30 floats.
template <typename Vec>
bool ReadVectors(ByteReader& in, std::vector<Vec>& out, size_t count) {
  out.resize(count);
  return in.Array32(reinterpret_cast<float*>(out.data()), count * (sizeof(Vec) / 4));
}

template <typename Vec>
void WriteVectors(ByteWriter& out, const std::vector<Vec>& values) {
  out.Array32(reinterpret_cast<const float*>(values.data()), values.size() * (sizeof(Vec) / 4));
}

// Rejects NaN and infinities. An empty array passes, so Decode can call this for absent arrays
// too.
template <typename Vec>
bool AllFinite(const std::vector<Vec>& values) {
  const auto* f = reinterpret_cast<const float*>(values.data());
  return std::all_of(f, f + values.size() * (sizeof(Vec) / 4),
                     [](float x) { return std::isfinite(x); });
}

}  // namespace

std::vector<std::uint8_t> MeshData::Encode() const {
  const size_t n = vertices.size();
  KST_ASSERT(n <= kMaxVertices, "MeshData::Encode: too many vertices");
  KST_ASSERT(triangles.size() <= kMaxIndices && triangles.size() % 3 == 0,
             "MeshData::Encode: triangle indices must come in threes");
  KST_ASSERT(uv.empty() || uv.size() == n, "MeshData::Encode: one uv per vertex or none");
  KST_ASSERT(normals.empty() || normals.size() == n,
             "MeshData::Encode: one normal per vertex or none");
  KST_ASSERT(tangents.empty() || tangents.size() == n,
             "MeshData::Encode: one tangent per vertex or none");
  // With no vertices no index can pass, so such a mesh must have no triangles either.
  KST_ASSERT(
      std::all_of(triangles.begin(), triangles.end(), [n](std::uint32_t i) { return i < n; }),
      "MeshData::Encode: triangle index out of range");

  std::uint16_t flags = (uv.empty() ? 0 : kHasUv) | (normals.empty() ? 0 : kHasNormals) |
                        (tangents.empty() ? 0 : kHasTangents);
  std::vector<std::uint8_t> bytes;
  // Room for the largest case, all four arrays present at 12 floats per vertex: 3 vertices and 3
  // indices reserve 16 + 144 + 12 = 172 bytes.
  bytes.reserve(kHeaderBytes + n * 4 * (3 + 2 + 3 + 4) + triangles.size() * 4);
  ByteWriter out(bytes);
  out.Bytes(kMagic);
  out.U16(kVersion);
  out.U16(flags);
  out.U32(static_cast<std::uint32_t>(n));
  out.U32(static_cast<std::uint32_t>(triangles.size()));
  // The optional arrays need no test here: an empty one is written with a count of 0, matching its
  // cleared flag.
  WriteVectors(out, vertices);
  WriteVectors(out, uv);
  WriteVectors(out, normals);
  WriteVectors(out, tangents);
  out.Array32(triangles.data(), triangles.size());
  return bytes;
}

std::optional<MeshData> MeshData::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  ByteReader in(bytes);
  std::span<const std::uint8_t> magic;
  std::uint16_t version = 0, flags = 0;
  std::uint32_t n = 0, indexCount = 0;
  if (!in.Bytes(4, magic) || !std::equal(magic.begin(), magic.end(), kMagic)) {
    error = "mesh: not a mesh (bad magic)";
    return std::nullopt;
  }
  if (!in.U16(version) || !in.U16(flags) || !in.U32(n) || !in.U32(indexCount)) {
    error = "mesh: truncated header";
    return std::nullopt;
  }
  if (version != kVersion) {
    error = fmt::format("mesh: unsupported version {}", version);
    return std::nullopt;
  }
  // An unknown bit could stand for an array whose size and place are not known here, so the data
  // is refused.
  if (flags & ~kKnownFlags) {
    error = fmt::format("mesh: unknown flags {:#x}", flags);
    return std::nullopt;
  }
  if (n > kMaxVertices || indexCount > kMaxIndices || indexCount % 3 != 0) {
    error = fmt::format("mesh: implausible counts ({} vertices, {} indices)", n, indexCount);
    return std::nullopt;
  }
  // Check the declared sizes against the bytes at hand before allocating anything.
  std::uint64_t floatsPerVertex = 3 + ((flags & kHasUv) ? 2 : 0) + ((flags & kHasNormals) ? 3 : 0) +
                                  ((flags & kHasTangents) ? 4 : 0);
  // Four vertices with uv and 6 indices need (4 * 5 + 6) * 4 = 104 bytes. The match must be exact,
  // so trailing bytes are refused as well as missing ones.
  std::uint64_t expected = (std::uint64_t{n} * floatsPerVertex + indexCount) * 4;
  if (expected != in.remaining()) {
    error = fmt::format("mesh: {} bytes of arrays declared, {} present", expected, in.remaining());
    return std::nullopt;
  }

  MeshData mesh;
  // The size check above guarantees that the arrays are all there, so the results of these reads
  // are not tested.
  ReadVectors(in, mesh.vertices, n);
  if (flags & kHasUv) ReadVectors(in, mesh.uv, n);
  if (flags & kHasNormals) ReadVectors(in, mesh.normals, n);
  if (flags & kHasTangents) ReadVectors(in, mesh.tangents, n);
  mesh.triangles.resize(indexCount);
  in.Array32(mesh.triangles.data(), indexCount);

  if (!AllFinite(mesh.vertices) || !AllFinite(mesh.uv) || !AllFinite(mesh.normals) ||
      !AllFinite(mesh.tangents)) {
    error = "mesh: non-finite coordinate";
    return std::nullopt;
  }
  // With 4 vertices index 3 is the last one accepted, so a decoded mesh can be indexed without
  // going past its vertices.
  if (!std::all_of(mesh.triangles.begin(), mesh.triangles.end(),
                   [n](std::uint32_t i) { return i < n; })) {
    error = "mesh: triangle index out of range";
    return std::nullopt;
  }
  return mesh;
}

}  // namespace kst
