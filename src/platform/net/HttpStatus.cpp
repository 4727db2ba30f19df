/*
 * Turns a status line and a status code into the error text of a failed response. A usable status
 * line is kept and gains a phrase from the table only when it has none; otherwise the text is
 * built from the code alone. The code inside the line is not compared with the one passed in.
 */
#include "platform/net/HttpStatus.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace kst {
namespace {

struct Reason {
  long code;
  std::string_view phrase;
};

// The phrases are string literals, so the views handed out stay valid for the whole run.
constexpr std::array kReasons = {
    Reason{100, "Continue"},
    Reason{101, "Switching Protocols"},
    Reason{200, "OK"},
    Reason{201, "Created"},
    Reason{202, "Accepted"},
    Reason{203, "Non-Authoritative Information"},
    Reason{204, "No Content"},
    Reason{205, "Reset Content"},
    Reason{206, "Partial Content"},
    Reason{300, "Multiple Choices"},
    Reason{301, "Moved Permanently"},
    Reason{302, "Found"},
    Reason{303, "See Other"},
    Reason{304, "Not Modified"},
    Reason{307, "Temporary Redirect"},
    Reason{308, "Permanent Redirect"},
    Reason{400, "Bad Request"},
    Reason{401, "Unauthorized"},
    Reason{402, "Payment Required"},
    Reason{403, "Forbidden"},
    Reason{404, "Not Found"},
    Reason{405, "Method Not Allowed"},
    Reason{406, "Not Acceptable"},
    Reason{407, "Proxy Authentication Required"},
    Reason{408, "Request Timeout"},
    Reason{409, "Conflict"},
    Reason{410, "Gone"},
    Reason{411, "Length Required"},
    Reason{412, "Precondition Failed"},
    Reason{413, "Content Too Large"},
    Reason{414, "URI Too Long"},
    Reason{415, "Unsupported Media Type"},
    Reason{416, "Range Not Satisfiable"},
    Reason{417, "Expectation Failed"},
    Reason{418, "I'm a teapot"},
    Reason{421, "Misdirected Request"},
    Reason{422, "Unprocessable Content"},
    Reason{425, "Too Early"},
    Reason{426, "Upgrade Required"},
    Reason{428, "Precondition Required"},
    Reason{429, "Too Many Requests"},
    Reason{431, "Request Header Fields Too Large"},
    Reason{451, "Unavailable For Legal Reasons"},
    Reason{500, "Internal Server Error"},
    Reason{501, "Not Implemented"},
    Reason{502, "Bad Gateway"},
    Reason{503, "Service Unavailable"},
    Reason{504, "Gateway Timeout"},
    Reason{505, "HTTP Version Not Supported"},
    Reason{511, "Network Authentication Required"},
};

// Removing trailing spaces matters to HttpErrorText: "HTTP/1.1 404 \r\n" becomes "HTTP/1.1 404",
// which then counts as having no reason.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
    s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

std::string_view HttpReasonPhrase(long code) {
  for (const auto& r : kReasons) {
    if (r.code == code) return r.phrase;
  }
  return {};
}

std::string HttpErrorText(std::string_view statusLine, long code) {
  std::string_view line = Trim(statusLine);
  // "HTTP/<version> <code>[ <reason>]"
  size_t firstSpace = line.find(' ');
  // Without the prefix or any space there is no code to keep, so an empty line with 404 gives
  // "HTTP/1.1 404 Not Found", and with 599, which the table lacks, "HTTP/1.1 599".
  if (!line.starts_with("HTTP/") || firstSpace == std::string_view::npos) {
    std::string_view phrase = HttpReasonPhrase(code);
    return phrase.empty() ? fmt::format("HTTP/1.1 {}", code)
                          : fmt::format("HTTP/1.1 {} {}", code, phrase);
  }
  std::string_view afterCode = line.substr(firstSpace + 1);
  // A second space means a reason follows the code, and the server's own wording wins. "HTTP/2
  // 404" has none and becomes "HTTP/2 404 Not Found".
  if (afterCode.find(' ') != std::string_view::npos) return std::string(line);
  std::string_view phrase = HttpReasonPhrase(code);
  return phrase.empty() ? std::string(line) : fmt::format("{} {}", line, phrase);
}

}  // namespace kst
