#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kst {

// Whole-file reads and writes for files of the data directory and the content. Their contents
// and even their kinds are not trusted: a FIFO, a device or a planted symbolic link must neither
// block the program nor redirect a write.

// Reads the regular file at path into out. Fails (false, error set) when it cannot be read, is
// no regular file (checked without blocking, so a FIFO does not hang the caller) or is larger
// than maxBytes; nothing is allocated for a file over the limit.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                   std::string& error, std::uint64_t maxBytes);

// Writes bytes to path as a new file and flushes them to the disk before returning, so that a
// rename that follows never exposes an incomplete file. Whatever had the name before is
// removed first, a symbolic link included (the link, never its target).
bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

// Writes bytes to temporary (as WriteFileBytes) and renames it over path: path is either the
// old file or the whole new one, whatever happens.
bool ReplaceFileBytes(const std::filesystem::path& path, const std::filesystem::path& temporary,
                      std::span<const std::uint8_t> bytes, std::string& error);

// Whether dir is root or below it with every step from root a real directory (no symbolic
// link), so that what is written or removed in dir stays below root.
bool IsRealDirectoryBelow(const std::filesystem::path& root, const std::filesystem::path& dir);
// Whether path is a regular file itself (a link to one is not).
bool IsRegularFileHere(const std::filesystem::path& path);

}  // namespace kst
