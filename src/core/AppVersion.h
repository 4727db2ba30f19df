#pragma once

namespace kst {

// The program's version, as the build states it (the project version in CMakeLists.txt): the
// main menu's title and --version show it.
const char* AppVersion();

}  // namespace kst
