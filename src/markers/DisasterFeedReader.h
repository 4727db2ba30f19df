#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kst {

// Reads the disaster alert feed (RSS with the GDACS and geo extensions) with libxml2's streaming
// reader, a bounded number of nodes per Step, and turns every item into one line of marker text:
//
//   longitude;latitude;kind[ name]/alert level;title;link;TYPE_DISASTER\n
//
// from the item's "geo:long", "geo:lat", "gdacs:eventtype", "gdacs:eventname",
// "gdacs:alertlevel", "title" and "link" elements (names compared as written, prefix included;
// every "&amp;" left in the link after unescaping becomes "&").
//
// Each item starts with empty values, so nothing carries over from the item before. An item
// without a usable position (no "geo:lat" or "geo:long", or one that is not a number) is skipped,
// and so is an item whose texts hold ";" or a line break (they would break the line apart or
// forge another one); both are counted.
//
// The document is hostile until read: no tree is built, nothing is fetched from the network, no
// external entity or document type is loaded and entities are not substituted. The bytes, the
// element depth and the item count are bounded by the limits; a document beyond them, or one that
// is not well-formed XML (also when the error comes late), fails as a whole and gives no lines.
class DisasterFeedReader {
 public:
  struct Limits {
    size_t maxBytes = size_t{16} << 20;
    int maxDepth = 32;
    size_t maxItems = 10000;
  };
  enum class State { Reading, Done, Failed };

  explicit DisasterFeedReader(std::vector<std::uint8_t> bytes);
  DisasterFeedReader(std::vector<std::uint8_t> bytes, Limits limits);
  ~DisasterFeedReader();
  DisasterFeedReader(const DisasterFeedReader&) = delete;
  DisasterFeedReader& operator=(const DisasterFeedReader&) = delete;

  // Reads up to maxNodes further nodes of the document.
  State Step(size_t maxNodes);
  // Steps until the end of the document.
  State ReadAll();
  State state() const { return state_; }

  // The lines of the items read; complete once Done, empty once Failed.
  const std::string& text() const { return text_; }
  // Why the feed failed (empty unless Failed).
  const std::string& error() const { return error_; }
  size_t items() const { return items_; }
  size_t itemsWithoutPosition() const { return withoutPosition_; }
  size_t itemsWithBrokenText() const { return brokenText_; }

 private:
  struct Item;
  struct Parser;
  void Fail(std::string error);
  void OnStartElement(const char* name, bool empty);
  void OnText(const char* text);
  void OnEndItem();

  std::vector<std::uint8_t> bytes_;
  Limits limits_;
  std::unique_ptr<Parser> parser_;
  std::unique_ptr<Item> item_;
  State state_ = State::Reading;
  std::string current_;  // name of the last start element
  bool insideItem_ = false;
  std::string text_;
  std::string error_;
  size_t items_ = 0;
  size_t withoutPosition_ = 0;
  size_t brokenText_ = 0;
};

}  // namespace kst
