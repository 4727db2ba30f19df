#pragma once

#include <cstddef>
#include <string>

#include "markers/MarkerTextReader.h"
#include "platform/task/Task.h"

namespace kst {

class MarkerBuilder;

// Turns a marker text into markers a batch at a time, so that a long text never stalls a frame:
// each frame reads lines until it has kMarkersPerFrame marker lines or has read kLinesPerFrame
// lines, and builds their markers. At most maxMarkers markers are made (the rest of the text is
// left, and `capped` says so). The import ends early once the builder's group is gone (a newer
// import has replaced it).
class MarkerBatchImport {
 public:
  static constexpr size_t kMarkersPerFrame = 100;
  static constexpr size_t kLinesPerFrame = 5000;

  MarkerBatchImport(std::string text, MarkerTextReader::Keywords keywords, size_t maxMarkers);

  // The frame task; the object and the builder must outlive it.
  Task Run(MarkerBuilder& builder);

  const std::string& text() const { return text_; }
  size_t linesRead() const { return linesRead_; }
  size_t markerLines() const { return markerLines_; }
  bool capped() const { return capped_; }
  // The group was replaced before the import was done.
  bool abandoned() const { return abandoned_; }

 private:
  std::string text_;
  MarkerTextReader::Keywords keywords_;
  size_t maxMarkers_;
  size_t linesRead_ = 0;
  size_t markerLines_ = 0;
  bool capped_ = false;
  bool abandoned_ = false;
};

}  // namespace kst
