#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "markers/MarkerLine.h"

namespace kst {

// Reads marker text: lines separated by line feeds, each a marker line exactly when it has six
// ";"-separated fields (longitude; latitude; headline; second line; third line; keyword), its
// keyword is one the reader accepts and its first two fields are finite numbers. Every other line
// is ignored. There is no quoting: a field holds neither ";" nor a line break.
//
// Numbers follow the "en-US" rules with a leading sign, surrounding blanks, an exponent and ","
// digit-group separators accepted, so "1,5" reads 15. "NaN" and "Infinity" are refused: such a
// marker could not be placed.
//
// The reader works through the text a batch of lines at a time, so that a long text becomes
// markers across several frames; it keeps a view of the text, which must outlive it.
class MarkerTextReader {
 public:
  enum class Keywords {
    User,         // the four keywords of typed or loaded marker text
    WithDisaster  // those and "TYPE_DISASTER" (the disaster feed's lines)
  };

  // `text` should have plain line feeds already (see PlainLineFeeds); a carriage return left in
  // it is part of its field.
  MarkerTextReader(std::string_view text, Keywords keywords);

  // Reads up to maxLines further lines and appends the marker lines among them to `out`.
  // Returns whether text is left to read.
  bool Read(size_t maxLines, std::vector<MarkerLine>& out);
  bool atEnd() const { return position_ > text_.size(); }

  size_t linesRead() const { return linesRead_; }
  size_t markerLines() const { return markerLines_; }
  // Lines that are neither marker lines nor blank.
  size_t ignoredLines() const { return ignoredLines_; }

  // The text with every carriage-return-plus-line-feed pair turned into one line feed (a lone
  // carriage return stays).
  static std::string PlainLineFeeds(std::string_view text);
  // The marker line of one line of text, or false (with `out` unspecified).
  static bool ParseLine(std::string_view line, Keywords keywords, MarkerLine& out);
  // Every marker line of a whole text.
  static std::vector<MarkerLine> ReadAll(std::string_view text, Keywords keywords);

 private:
  std::string_view text_;
  Keywords keywords_;
  size_t position_ = 0;  // start of the next line; past the end once the last line is read
  size_t linesRead_ = 0;
  size_t markerLines_ = 0;
  size_t ignoredLines_ = 0;
};

}  // namespace kst
