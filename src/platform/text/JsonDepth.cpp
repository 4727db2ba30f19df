/*
 * Tracks the bracket depth in one scan without recursion or allocation, stepping over strings and
 * comments, and stops at the first bracket that goes too deep.
 */
#include "platform/text/JsonDepth.h"

namespace kst {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // To the closing quote, past escaped characters.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      // The comment runs to the end of the text, so no further bracket can count.
      if (i == std::string_view::npos) return true;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string_view::npos) return true;
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace kst
