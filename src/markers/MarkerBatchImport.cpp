#include "markers/MarkerBatchImport.h"

#include <vector>

#include "markers/MarkerBuilder.h"

namespace kst {

MarkerBatchImport::MarkerBatchImport(std::string text, MarkerTextReader::Keywords keywords,
                                     size_t maxMarkers)
    : text_(std::move(text)), keywords_(keywords), maxMarkers_(maxMarkers) {}

Task MarkerBatchImport::Run(MarkerBuilder& builder) {
  MarkerTextReader reader(text_, keywords_);
  std::vector<MarkerLine> lines;
  for (;;) {
    lines.clear();
    const size_t frameStart = reader.linesRead();
    while (!reader.atEnd() && lines.size() < kMarkersPerFrame &&
           reader.linesRead() - frameStart < kLinesPerFrame)
      reader.Read(kMarkersPerFrame - lines.size(), lines);
    for (const MarkerLine& line : lines) {
      if (builder.built() >= maxMarkers_) {
        capped_ = true;
        break;
      }
      builder.Build(line);
    }
    linesRead_ = reader.linesRead();
    markerLines_ = reader.markerLines();
    if (reader.atEnd() || capped_) co_return;
    co_await NextFrame{};
    if (!builder.groupAlive()) {
      abandoned_ = true;
      co_return;
    }
  }
}

}  // namespace kst
