#pragma once

#include <string>
#include <string_view>

namespace kst {

// Builds JSON pointers ("/nodes/0/components/1") that name the place of a value in a scene file
// for error messages.
class JsonPointer {
 public:
  static std::string Append(std::string_view base, std::string_view key) {
    std::string out(base);
    out += '/';
    for (char c : key) {
      if (c == '~') {
        out += "~0";
      } else if (c == '/') {
        out += "~1";
      } else {
        out += c;
      }
    }
    return out;
  }
  static std::string Append(std::string_view base, size_t index) {
    return std::string(base) + '/' + std::to_string(index);
  }
  // The pointer as shown in messages: the document itself is "/".
  static std::string_view Show(std::string_view pointer) { return pointer.empty() ? "/" : pointer; }
};

}  // namespace kst
