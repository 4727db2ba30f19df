/*
 * Reads and writes whole files through POSIX descriptors and tells what kind of file a path names.
 * Replacing a file builds on writing one: the bytes go to a second name and are flushed, and only
 * then is that name moved over the target. The read and write functions report a failure as false
 * with a text in error, while the two path checks give a bare yes or no.
 */
#include "platform/bundle/FileBytes.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kst {

bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                   std::string& error, std::uint64_t maxBytes) {
  // Opening a FIFO or a device for reading could block; without waiting it only tells what
  // the file is, and anything but a regular file is refused before a byte is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = fmt::format("cannot open {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  struct stat info {};
  // The kind and size come from the open descriptor, not the path, so they belong to the file that
  // is read even if the name changes hands meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = fmt::format("{} is not a regular file", path.string());
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > maxBytes) {
    error = fmt::format("{} is {} bytes, more than the {} allowed", path.string(), size, maxBytes);
    ::close(fd);
    return false;
  }
  out.resize(static_cast<size_t>(size));
  size_t done = 0;
  // One read may deliver less than asked, so the loop goes on until the size taken above is
  // reached; an empty file skips it and succeeds.
  while (done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // End of file (0) or an error leaves done short of the size, which the check after the loop
    // turns into a failure.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (done != out.size()) {
    error = fmt::format("cannot read {}: file changed while reading", path.string());
    out.clear();
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error) {
  // Whatever has the name now (a file, or a link planted to redirect the write) is removed, not
  // followed, and the file is made anew.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = fmt::format("cannot create {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  // O_EXCL makes this fail if something took the name again after the unlink.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("cannot create {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = fmt::format("cannot write {}: {}", path.string(), std::strerror(errno));
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = fmt::format("cannot flush {}: {}", path.string(), std::strerror(errno));
    ::close(fd);
    return false;
  }
  // A delayed write error can surface only at close, so its result counts too.
  if (::close(fd) != 0) {
    error = fmt::format("cannot close {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  return true;
}

// Both paths must be on the same file system, since rename cannot cross from one to another.
bool ReplaceFileBytes(const std::filesystem::path& path, const std::filesystem::path& temporary,
                      std::span<const std::uint8_t> bytes, std::string& error) {
  if (!WriteFileBytes(temporary, bytes, error)) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    // The text is built before the unlink, which could overwrite errno.
    error = fmt::format("cannot replace {}: {}", path.string(), std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// For root /data and dir /data/a/b this checks /data/a, then /data/a/b. The root itself is not
// checked.
bool IsRealDirectoryBelow(const std::filesystem::path& root, const std::filesystem::path& dir) {
  std::error_code ec;
  const std::filesystem::path relative = dir.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return false;
  std::filesystem::path at = root;
  for (const auto& part : relative) {
    if (part == ".") continue;
    at /= part;
    struct stat info {};
    // lstat does not follow a link, so a link to a directory fails here, as does a missing step.
    if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

bool IsRegularFileHere(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace kst
