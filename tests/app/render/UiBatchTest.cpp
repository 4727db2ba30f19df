// The interface batch: leaving vertex ranges out keeps the rest in order with its textures.
#include "app/render/UiBatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/CaseName.h"

namespace kst {
namespace {

// Quads whose vertices carry their quad's number in the colour, textures by `textures`.
UiBatch Quads(const std::vector<unsigned>& textures) {
  UiBatch batch;
  for (size_t i = 0; i < textures.size(); ++i) {
    const Vec3 corners[4] = {Vec3(0), Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(1, 0, 0)};
    batch.Quad(corners, Vec2(0), Vec2(1), Vec4(static_cast<float>(i)), textures[i]);
  }
  return batch;
}

struct DropCase {
  const char* name;
  std::vector<unsigned> textures;                 // of each quad
  std::vector<UiBatch::Range> dropped;            // in vertices
  std::vector<int> quadsLeft;                     // in order
  std::vector<std::pair<unsigned, size_t>> runs;  // texture, vertices
};

const DropCase kCases[] = {
    {"nothing dropped", {0, 0, 5}, {}, {0, 1, 2}, {{0, 12}, {5, 6}}},
    {"the middle quad of a run", {0, 0, 0}, {{6, 6}}, {0, 2}, {{0, 12}}},
    {"a whole run between two of one texture", {0, 5, 0}, {{6, 6}}, {0, 2}, {{0, 12}}},
    {"across a run's end", {0, 0, 5, 5}, {{6, 12}}, {0, 3}, {{0, 6}, {5, 6}}},
    {"two ranges", {0, 5, 0, 5}, {{0, 6}, {12, 6}}, {1, 3}, {{5, 12}}},
    {"everything", {0, 5}, {{0, 12}}, {}, {}},
};

class BatchDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(BatchDrop, KeepsTheRestInOrderWithItsTextures) {
  const DropCase& c = GetParam();
  UiBatch batch = Quads(c.textures);
  batch.Drop(c.dropped);
  std::vector<int> quads;
  for (size_t v = 0; v < batch.vertices().size(); v += 6)
    quads.push_back(static_cast<int>(batch.vertices()[v].color.x));
  EXPECT_EQ(quads, c.quadsLeft);
  std::vector<std::pair<unsigned, size_t>> runs;
  size_t next = 0;
  for (const UiBatch::Run& r : batch.runs()) {
    EXPECT_EQ(r.first, next) << "runs follow each other";
    next = r.first + r.count;
    runs.emplace_back(r.texture, r.count);
  }
  EXPECT_EQ(runs, c.runs);
  EXPECT_EQ(next, batch.vertices().size());
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchDrop, ::testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace kst
