#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kst::test {

// Small disaster feeds for tests, in the shape of the public feed: an RSS channel with its own
// title and link, and items with the GDACS and geo elements the reader keeps.
inline std::string GdacsFeed(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<rss version=\"2.0\" xmlns:geo=\"http://www.w3.org/2003/01/geo/wgs84_pos#\" "
         "xmlns:gdacs=\"http://www.gdacs.org\"><channel>\n"
         "<title>GDACS RSS information</title><link>http://www.gdacs.org/</link>\n" +
         items + "</channel></rss>\n";
}

inline std::string GdacsItem(const std::string& inner) {
  return "<item>" + inner + "</item>\n";
}

// An item of one event: kind ("EQ"), alert level, title, link as written in the XML, position.
inline std::string GdacsEvent(const std::string& kind, const std::string& level,
                              const std::string& title, const std::string& link,
                              const std::string& lat, const std::string& lon,
                              const std::string& name = "") {
  return GdacsItem(
      "<title>" + title + "</title><link>" + link + "</link><gdacs:eventtype>" + kind +
      "</gdacs:eventtype><gdacs:alertlevel>" + level + "</gdacs:alertlevel>" +
      (name.empty() ? "<gdacs:eventname />" : "<gdacs:eventname>" + name + "</gdacs:eventname>") +
      "<geo:Point><geo:lat>" + lat + "</geo:lat><geo:long>" + lon + "</geo:long></geo:Point>");
}

// A real feed of the shared fixtures (tests/fixtures/shared/gdacs), byte for byte.
inline std::string SharedGdacsFixture(const std::string& name) {
  std::ifstream in(std::string(KST_SHARED_FIXTURES_DIR) + "/gdacs/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kst::test
