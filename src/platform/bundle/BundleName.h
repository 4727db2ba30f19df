#pragma once

#include <string>
#include <string_view>

namespace kst {

// Whether name can name a bundle: a single file name that stays inside the folder it is put in.
// Refused: empty names, names over 200 bytes, names starting with "." (also "." and ".."), and
// names holding "..", "/", "\", ":", NUL or any other control character.
bool IsSafeBundleName(std::string_view name);

// name as it can be shown in a log line: at most 256 bytes, control characters as \xNN.
std::string PrintableBundleName(std::string_view name);

}  // namespace kst
