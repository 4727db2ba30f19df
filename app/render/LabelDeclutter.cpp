#include "app/render/LabelDeclutter.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "markers/GPSMarker.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace kst {
namespace {

// The kept boxes are filed in a coarse grid over the labels' common bounds, so that a label is
// tested only against the kept labels of the cells it covers.
constexpr int kCells = 32;

bool Overlap(const LabelDeclutter::Label& a, const LabelDeclutter::Label& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Ranks(const LabelDeclutter::Label& a, const LabelDeclutter::Label& b) {
  if (a.priority != b.priority) return a.priority > b.priority;
  return a.population > b.population;
}

int Cell(float v) {
  return std::clamp(static_cast<int>(v), 0, kCells - 1);
}

}  // namespace

std::vector<bool> LabelDeclutter::Drawn(const std::vector<Label>& labels) {
  std::vector<bool> drawn(labels.size(), false);
  if (labels.empty()) return drawn;
  std::vector<size_t> order(labels.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return Ranks(labels[a], labels[b]); });

  Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const Label& l : labels) low = glm::min(low, l.min), high = glm::max(high, l.max);
  const Vec2 scale = Vec2(kCells) / glm::max(high - low, Vec2(1e-6f));
  std::vector<std::vector<size_t>> cells(kCells * kCells);

  for (size_t i : order) {
    const Label& label = labels[i];
    const Vec2 a = (label.min - low) * scale, b = (label.max - low) * scale;
    const int x0 = Cell(a.x), y0 = Cell(a.y), x1 = Cell(b.x), y1 = Cell(b.y);
    const auto covered = [&](auto each) {
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          if (!each(cells[static_cast<size_t>(y * kCells + x)])) return;
    };
    bool free = true;
    covered([&](const std::vector<size_t>& cell) {
      free = std::none_of(cell.begin(), cell.end(),
                          [&](size_t k) { return Overlap(label, labels[k]); });
      return free;
    });
    if (!free) continue;
    drawn[i] = true;
    covered([&](std::vector<size_t>& cell) {
      cell.push_back(i);
      return true;
    });
  }
  return drawn;
}

std::optional<LabelDeclutter::Label> LabelDeclutter::RankOf(const Canvas& canvas, const Vec3& eye) {
  const Node* node = canvas.node();
  const Node* owner = node ? node->parent() : nullptr;
  const GPSMarker* marker = owner ? owner->GetComponent<GPSMarker>() : nullptr;
  if (!marker || marker->GPSCanvas.get() != &canvas) return std::nullopt;
  if (marker->GPSMarkerType != MarkerType::CityTiles && marker->GPSMarkerType != MarkerType::City)
    return std::nullopt;
  // The marker's pivot is the globe's centre (the ground below the label in a flat region): a
  // label whose up side faces away from the eye is behind the globe, which hides it anyway.
  const Vec3 at = node->position();
  if (glm::dot(at - owner->position(), eye - at) <= 0) return std::nullopt;
  Label label;
  label.priority = marker->Priority;
  label.population = marker->Population;
  return label;
}

}  // namespace kst
