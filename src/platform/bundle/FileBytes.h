#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kst {

// Whole-file reads and writes for bundle files.

// Reads the regular file at path into out. Fails (false, error set) when it cannot be read or
// is larger than maxBytes; nothing is allocated for a file over the limit.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                   std::string& error, std::uint64_t maxBytes);

// Writes bytes to path, replacing it, and flushes them to the disk before returning, so that a
// rename that follows never exposes an incomplete file.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

}  // namespace kst
