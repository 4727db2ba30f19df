#pragma once

#include <string_view>

namespace kst {

// Whether no value of the JSON text nests deeper than maxDepth lists and objects, checked in one
// pass before parsing: a parser builds every level it meets, so a file of a few megabytes of
// "[" would otherwise take gigabytes. Brackets in strings and in // and /* */ comments do not
// count; the text need not be valid JSON otherwise (the parser judges that).
bool JsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace kst
