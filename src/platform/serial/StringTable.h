#pragma once

#include <functional>
#include <map>
#include <string>

namespace kst {

// A table of text ids to texts (one language file), sorted by id. The transparent comparator
// lets callers look up with a string_view.
using StringTable = std::map<std::string, std::string, std::less<>>;

}  // namespace kst
