/*
 * Checks the binary mesh format by encoding a small quad and decoding it again: whole, cut at
 * every shorter length, and with one field damaged at a time. Decode answers bad input with an
 * empty result and an error text, while Encode treats inconsistent arrays as a bug in the caller
 * and ends the process.
 */
#include "platform/bundle/MeshData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace kst {
namespace {

// Two triangles share the diagonal from vertex 0 to vertex 2. With full set, each optional array
// gets one element per vertex, as Encode demands.
MeshData Quad(bool full) {
  MeshData m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, -2.5f}};
  m.triangles = {0, 1, 2, 0, 2, 3};
  if (full) {
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m.tangents = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}, {1, 0, 0, 1}};
  }
  return m;
}

TEST(MeshData, RoundTripsWithAndWithoutOptionalArrays) {
  for (bool full : {false, true}) {
    MeshData mesh = Quad(full);
    auto bytes = mesh.Encode();
    // A 16-byte header, four vertices of 4-byte floats and six 4-byte indices. Positions take 3
    // floats per vertex; uv, normals and tangents add 2 + 3 + 4 = 9. That gives 16 + 48 + 24 = 88
    // bytes plain and 16 + 192 + 24 = 232 full.
    EXPECT_EQ(bytes.size(), 16 + 4 * 4 * (3 + (full ? 9 : 0)) + 6 * 4);
    std::string error;
    auto back = MeshData::Decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, mesh);
  }
  std::string error;
  auto empty = MeshData::Decode(MeshData{}.Encode(), error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->vertices.empty());
}

TEST(MeshData, EveryTruncationIsRefused) {
  auto bytes = Quad(true).Encode();
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string error;
    EXPECT_FALSE(MeshData::Decode(std::span(bytes.data(), n), error)) << n;
    EXPECT_FALSE(error.empty());
  }
}

// Patches the little-endian u32 at offset.
void Put32(std::vector<std::uint8_t>& b, size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(MeshData, DamagedContentIsRefused) {
  const auto good = Quad(true).Encode();
  // The indices are the last array, so they start 24 bytes before the end, at offset 208.
  const size_t indices = good.size() - 6 * 4;
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&, size_t indices);
    const char* error;
  };
  // Five declared vertices need 5 * 48 + 24 = 264 bytes, but 232 - 16 = 216 follow the header.
  // Index 4 is the first one past the four vertices, and offset 20 is the y of the first position.
  const Case cases[] = {
      {"magic", [](auto& b, size_t) { b[0] = 'X'; }, "mesh: not a mesh (bad magic)"},
      {"version", [](auto& b, size_t) { b[4] = 2; }, "mesh: unsupported version 2"},
      {"flags", [](auto& b, size_t) { b[6] |= 8; }, "mesh: unknown flags 0xf"},
      {"huge vertex count", [](auto& b, size_t) { Put32(b, 8, 0xffffffff); },
       "mesh: implausible counts (4294967295 vertices, 6 indices)"},
      {"index count not a multiple of three", [](auto& b, size_t) { Put32(b, 12, 5); },
       "mesh: implausible counts (4 vertices, 5 indices)"},
      {"more vertices than bytes", [](auto& b, size_t) { Put32(b, 8, 5); },
       "mesh: 264 bytes of arrays declared, 216 present"},
      {"index names no vertex", [](auto& b, size_t at) { Put32(b, at + 8, 4); },
       "mesh: triangle index out of range"},
      {"not a number",
       [](auto& b, size_t) {
         float nan = std::numeric_limits<float>::quiet_NaN();
         std::memcpy(b.data() + 20, &nan, 4);
       },
       "mesh: non-finite coordinate"},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.damage(bytes, indices);
    std::string error;
    EXPECT_FALSE(MeshData::Decode(bytes, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(MeshDataDeathTest, InconsistentArraysAreACallersBug) {
  MeshData m = Quad(false);
  m.uv = {{0, 0}};
  EXPECT_DEATH(m.Encode(), "MeshData::Encode: one uv per vertex or none");
  // Starting from a fresh quad leaves the seventh index as the only fault.
  m = Quad(false);
  m.triangles.push_back(9);
  EXPECT_DEATH(m.Encode(), "MeshData::Encode: triangle indices must come in threes");
}

}  // namespace
}  // namespace kst
