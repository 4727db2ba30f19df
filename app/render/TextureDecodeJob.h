#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kst {

class Texture;
class WorkerPool;

// One texture's encoded picture decoded on a worker thread, with its mip levels when the
// texture has them: what the GL thread then only has to upload. The job works on its own copy
// of the encoded bytes, so the texture may change or go meanwhile (the version tells whether
// the result still fits it).
class TextureDecodeJob {
 public:
  // Starts decoding the encoded picture of `texture` (which must hold one) on `pool`.
  static std::shared_ptr<TextureDecodeJob> Start(WorkerPool& pool, const Texture& texture);

  bool done() const { return done_.load(std::memory_order_acquire); }
  void Wait() const;
  unsigned long version() const { return version_; }
  // Once done: the levels, largest first (one level without mip maps), or none and the reason.
  const std::vector<std::vector<uint8_t>>& levels() const { return levels_; }
  const std::string& error() const { return error_; }
  // Bytes of all levels.
  size_t bytes() const;
  // Frees the levels (once uploaded).
  void Release();

 private:
  void Run(const std::vector<uint8_t>& encoded, int width, int height, bool mipmaps);

  unsigned long version_ = 0;
  std::vector<std::vector<uint8_t>> levels_;
  std::string error_;
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable finished_;
};

}  // namespace kst
