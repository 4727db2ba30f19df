#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kst {

// A mesh as bundles carry it: positions, optional texture coordinates, normals and tangents (each
// either empty or one per vertex) and triangles as vertex indices, three per triangle.
//
// Binary form (little-endian), see docs/bundle-format.md:
//   "KSTM", u16 version (1), u16 flags (1 uv, 2 normals, 4 tangents), u32 vertex count,
//   u32 index count, then float32 arrays: positions xyz, uv, normals xyz, tangents xyzw (the
//   flagged ones, in that order), then u32 indices.
struct MeshData {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> triangles;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> tangents;

  // Limits that Decode enforces, so a damaged header cannot ask for a huge allocation.
  static constexpr std::uint32_t kMaxVertices = 1u << 24;
  static constexpr std::uint32_t kMaxIndices = 3u << 25;

  // The binary form. The arrays must be consistent (a caller's bug otherwise).
  std::vector<std::uint8_t> Encode() const;
  // Reads the binary form; on damaged data returns nothing and sets error.
  static std::optional<MeshData> Decode(std::span<const std::uint8_t> bytes, std::string& error);

  bool operator==(const MeshData&) const = default;
};

}  // namespace kst
