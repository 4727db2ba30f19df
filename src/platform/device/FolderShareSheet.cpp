/*
 * Shares a file by starting the opener program on its parent folder, without waiting for that
 * program to end.
 */
#include "platform/device/FolderShareSheet.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace kst {

FolderShareSheet::FolderShareSheet(std::string program) : program_(std::move(program)) {}

bool FolderShareSheet::Share(const Request& request) {
  const std::filesystem::path folder = std::filesystem::path(request.filePath).parent_path();
  std::error_code ec;
  // A bare name such as "a.txt" has an empty parent path and is refused; with ec, is_directory
  // returns false on an error instead of throwing.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    Log::Error(fmt::format("Share: the folder of {} does not exist", request.filePath));
    return false;
  }
  std::string error;
  if (starter_.Start(program_, {folder.string()}, error)) return true;
  Log::Error(fmt::format("Share: can't start {}: {}", program_, error));
  return false;
}

}  // namespace kst
