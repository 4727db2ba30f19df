#pragma once

#include <string>
#include <string_view>

namespace kst {

// The standard reason phrase of an HTTP status code ("Not Found" for 404); empty when unknown.
std::string_view HttpReasonPhrase(long code);

// The error text of a response with a failing status: the received status line ("HTTP/1.1 404
// Not Found"), completed with the standard reason phrase when the server sent none (HTTP/2
// sends none), or made up as "HTTP/1.1 <code> <phrase>" when no status line is at hand.
std::string HttpErrorText(std::string_view statusLine, long code);

}  // namespace kst
