/*
 * The old directory is saved before the switch, and a failed way back is ignored because
 * destructors must not throw.
 */
#include "support/WorkingDirectory.h"

#include <system_error>

namespace kst::test {

WorkingDirectory::WorkingDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace kst::test
