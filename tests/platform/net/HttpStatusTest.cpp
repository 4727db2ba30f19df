#include "platform/net/HttpStatus.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(HttpStatus, ErrorTextFromStatusLine) {
  struct Case {
    const char* line;
    long code;
    const char* text;
  };
  const Case cases[] = {
      {"HTTP/1.1 404 Not Found\r\n", 404, "HTTP/1.1 404 Not Found"},
      {"HTTP/1.0 500 Oops\r\n", 500, "HTTP/1.0 500 Oops"},  // the server's own phrase stays
      {"HTTP/2 404 \r\n", 404, "HTTP/2 404 Not Found"},     // HTTP/2 sends no phrase
      {"HTTP/1.1 599\r\n", 599, "HTTP/1.1 599"},            // unknown code, no phrase
      {"", 403, "HTTP/1.1 403 Forbidden"},                  // no status line at hand
      {"garbage", 410, "HTTP/1.1 410 Gone"},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpErrorText(c.line, c.code), c.text) << c.line;
  EXPECT_EQ(HttpReasonPhrase(404), "Not Found");
  EXPECT_EQ(HttpReasonPhrase(299), "");
}

}  // namespace
}  // namespace kst
