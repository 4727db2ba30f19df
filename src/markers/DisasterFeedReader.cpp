/*
 * Pulls XML nodes one at a time and collects the fields of the current item, which becomes a line
 * of text_ when the item ends. Step drives everything: it reads a node, checks its depth and
 * passes it to OnStartElement, OnText or OnEndItem. The reader lives only while state_ is Reading;
 * reaching the end or failing releases it. Lines gathered so far are provisional, because a later
 * error discards them all.
 */
#include "markers/DisasterFeedReader.h"

#include <libxml/xmlreader.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "platform/text/NumberFormatter.h"
#include "platform/text/NumberParser.h"

namespace kst {
namespace {

// No network, no document type or external entity loading, no entity substitution, no tree;
// libxml2 reports errors to our handler only.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

constexpr std::string_view kItem = "item";

// The search resumes behind the inserted text, so a replacement is not examined again: "&amp;amp;"
// becomes "&amp;", not "&".
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != text.npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Infinity and NaN are refused along with unparsable text, so a stored coordinate is a finite
// number.
std::optional<float> Coordinate(std::string_view text) {
  const auto value = NumberParser::ParseFloat(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

bool BreaksTheLine(std::string_view text) {
  return text.find_first_of(";\r\n") != text.npos;
}

}  // namespace

struct DisasterFeedReader::Item {
  std::optional<float> longitude;
  std::optional<float> latitude;
  bool badPosition = false;
  std::string kind;
  std::string alertLevel;
  std::string title;
  std::string link;
};

// Held through a pointer, so the address given to libxml2 as the handler's context stays the same
// until the reader is freed.
struct DisasterFeedReader::Parser {
  xmlTextReaderPtr reader = nullptr;
  std::string firstError;
  ~Parser() {
    if (reader) xmlFreeTextReader(reader);
  }
  // Keeps the first fatal error only, as later ones are often consequences of it. Step reads it
  // once the reader stops.
  static void OnError(void* self, xmlErrorPtr error) {
    auto* parser = static_cast<Parser*>(self);
    // Warnings and namespace errors leave the document readable; only a fatal error means it is
    // not well-formed.
    if (!error || error->level != XML_ERR_FATAL || !parser->firstError.empty()) return;
    std::string message = error->message ? error->message : "XML error";
    // libxml2 ends its messages with a line break, which would otherwise end up in error().
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    parser->firstError = "line " + std::to_string(error->line) + ": " + message;
  }
};

DisasterFeedReader::DisasterFeedReader(std::vector<std::uint8_t> bytes)
    : DisasterFeedReader(std::move(bytes), Limits{}) {}

// A failure here leaves state_ at Failed, so later calls of Step return at once. bytes_ is
// declared before parser_ and therefore outlives the reader that works on it.
DisasterFeedReader::DisasterFeedReader(std::vector<std::uint8_t> bytes, Limits limits)
    : bytes_(std::move(bytes)),
      limits_(limits),
      parser_(std::make_unique<Parser>()),
      item_(std::make_unique<Item>()) {
  if (bytes_.size() > limits_.maxBytes) {
    Fail("the feed has " + std::to_string(bytes_.size()) + " bytes, more than the " +
         std::to_string(limits_.maxBytes) + " accepted");
    return;
  }
  if (bytes_.empty()) {
    Fail("the feed is empty");
    return;
  }
  parser_->reader =
      xmlReaderForMemory(reinterpret_cast<const char*>(bytes_.data()),
                         static_cast<int>(bytes_.size()), nullptr, nullptr, kParseOptions);
  if (!parser_->reader) {
    Fail("the XML reader could not be made");
    return;
  }
  xmlTextReaderSetStructuredErrorHandler(parser_->reader, &Parser::OnError, parser_.get());
}

DisasterFeedReader::~DisasterFeedReader() = default;

// The error is taken by value because Step passes parser_->firstError, which is destroyed by the
// reset below.
void DisasterFeedReader::Fail(std::string error) {
  state_ = State::Failed;
  error_ = std::move(error);
  text_.clear();
  parser_.reset();
}

DisasterFeedReader::State DisasterFeedReader::Step(size_t maxNodes) {
  for (size_t n = 0; n < maxNodes && state_ == State::Reading; ++n) {
    xmlTextReaderPtr r = parser_->reader;
    const int read = xmlTextReaderRead(r);
    if (read == 0) {
      // The end of input alone is not success: a fatal error recorded on the way still fails the
      // feed.
      if (!parser_->firstError.empty()) {
        Fail(parser_->firstError);
      } else {
        state_ = State::Done;
        parser_.reset();
      }
      break;
    }
    if (read < 0) {
      Fail(parser_->firstError.empty() ? "the feed is not well-formed XML" : parser_->firstError);
      break;
    }
    // The root element has depth 0 and a text node lies one deeper than its element. With a limit
    // of 32, a node at depth 33 fails the feed.
    if (xmlTextReaderDepth(r) > limits_.maxDepth) {
      Fail("the feed nests elements deeper than " + std::to_string(limits_.maxDepth));
      break;
    }
    const char* name = reinterpret_cast<const char*>(xmlTextReaderConstName(r));
    switch (xmlTextReaderNodeType(r)) {
      case XML_READER_TYPE_ELEMENT:
        // This call may fail the feed and free the reader, so r and name must not be used after
        // it. The loop condition then ends the step.
        OnStartElement(name ? name : "", xmlTextReaderIsEmptyElement(r) == 1);
        break;
      case XML_READER_TYPE_TEXT:
        if (const xmlChar* value = xmlTextReaderConstValue(r))
          OnText(reinterpret_cast<const char*>(value));
        break;
      case XML_READER_TYPE_END_ELEMENT:
        if (name && name == kItem) OnEndItem();
        break;
      default:  // CDATA, white space, comments, entity references, the document type
        break;
    }
  }
  return state_;
}

DisasterFeedReader::State DisasterFeedReader::ReadAll() {
  while (Step(4096) == State::Reading) {
  }
  return state_;
}

void DisasterFeedReader::OnStartElement(const char* name, bool empty) {
  // The name stays in place after the element ends. White space between elements arrives as a
  // different node type, so it does not overwrite the field just read.
  current_ = name;
  if (current_ != kItem) return;
  // Skipped items count too. With a limit of 10000, the 10001st item fails the feed.
  if (++items_ > limits_.maxItems) {
    Fail("the feed has more than " + std::to_string(limits_.maxItems) + " items");
    return;
  }
  insideItem_ = true;
  *item_ = Item{};
  // <item/> has no end element of its own.
  if (empty) OnEndItem();
}

void DisasterFeedReader::OnText(const char* text) {
  if (!insideItem_) return;
  Item& item = *item_;
  if (current_ == "title") {
    item.title = text;
  } else if (current_ == "link") {
    item.link = ReplaceAll(text, "&amp;", "&");
  } else if (current_ == "gdacs:eventtype") {
    item.kind = text;
  } else if (current_ == "gdacs:alertlevel") {
    item.alertLevel = text;
  } else if (current_ == "gdacs:eventname") {
    // Appends to the event type, which has to come first in the item: "TC" followed by
    // "PHANFONE-19" gives "TC PHANFONE-19".
    item.kind += " ";
    item.kind += text;
  } else if (current_ == "geo:lat") {
    item.latitude = Coordinate(text);
    // The flag is never cleared within an item, so one bad coordinate rejects it even if a good
    // one follows.
    item.badPosition |= !item.latitude;
  } else if (current_ == "geo:long") {
    item.longitude = Coordinate(text);
    item.badPosition |= !item.longitude;
  }
}

void DisasterFeedReader::OnEndItem() {
  insideItem_ = false;
  const Item& item = *item_;
  // Position is tested before text, so an item that fails both tests is counted once, as one
  // without a position.
  if (!item.latitude || !item.longitude || item.badPosition) {
    ++withoutPosition_;
    return;
  }
  if (BreaksTheLine(item.kind) || BreaksTheLine(item.alertLevel) || BreaksTheLine(item.title) ||
      BreaksTheLine(item.link)) {
    ++brokenText_;
    return;
  }
  text_ += NumberFormatter::Shortest(*item.longitude);
  text_ += ';';
  text_ += NumberFormatter::Shortest(*item.latitude);
  text_ += ';';
  text_ += item.kind;
  text_ += '/';
  text_ += item.alertLevel;
  text_ += ';';
  text_ += item.title;
  text_ += ';';
  text_ += item.link;
  text_ += ";TYPE_DISASTER\n";
}

}  // namespace kst
