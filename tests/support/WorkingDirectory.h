#pragma once

#include <filesystem>

namespace kst::test {

// Makes a directory the process's working directory while the object lives, and the earlier one
// again when it goes.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& directory);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace kst::test
