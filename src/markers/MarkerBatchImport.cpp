/*
 * Spreads the building of a long marker text over frames. Each pass of Run gathers a batch through
 * the reader, gives it to the builder, publishes the counts and waits for a later frame. The
 * reader works on the text this object owns and keeps its place between passes.
 */
#include "markers/MarkerBatchImport.h"

#include <cstdint>
#include <vector>

#include "markers/MarkerBuilder.h"
#include "platform/core/Clock.h"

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
    // Read's limit counts lines, not markers: if 100 lines gave 30 markers, the next call asks for
    // 70 lines.
    while (!reader.atEnd() && lines.size() < kMarkersPerFrame &&
           reader.linesRead() - frameStart < kLinesPerFrame)
      reader.Read(kMarkersPerFrame - lines.size(), lines);
    for (const MarkerLine& line : lines) {
      // Lines that made no marker do not use up the cap.
      if (builder.built() >= maxMarkers_) {
        capped_ = true;
        break;
      }
      builder.Build(line);
    }
    linesRead_ = reader.linesRead();
    markerLines_ = reader.markerLines();
    if (reader.atEnd() || capped_) co_return;
    // One batch per frame, also for a task started before the frame's tasks run (which may
    // resume the same frame).
    const std::int64_t frame = Clock::Current().frameCount();
    do {
      co_await NextFrame{};
    } while (Clock::Current().frameCount() == frame);
    if (!builder.groupAlive()) {
      abandoned_ = true;
      co_return;
    }
  }
}

}  // namespace kst
