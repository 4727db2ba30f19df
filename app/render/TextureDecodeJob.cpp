/*
 * Decodes one picture on a worker: Start copies what Run needs, Run fills the levels or the error
 * and then sets done_, and Wait blocks until that. The results are written without a lock, so
 * other threads may read them only once done() holds.
 */
#include "app/render/TextureDecodeJob.h"

#include "app/render/MipChain.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/Texture.h"
#include "platform/task/WorkerPool.h"

namespace kst {

std::shared_ptr<TextureDecodeJob> TextureDecodeJob::Start(WorkerPool& pool,
                                                          const Texture& texture) {
  auto job = std::make_shared<TextureDecodeJob>();
  job->version_ = texture.version();
  // The lambda holds the job, which thus lives until Run ends even if its starter drops it.
  pool.Post([job, encoded = texture.encodedData(), w = texture.width(), h = texture.height(),
             mipmaps = texture.mipmaps] { job->Run(encoded, w, h, mipmaps); });
  return job;
}

void TextureDecodeJob::Run(const std::vector<uint8_t>& encoded, int width, int height,
                           bool mipmaps) {
  std::vector<uint8_t> rgba;
  std::string why;
  if (!ImageDecoder::Decode(encoded, rgba, why)) {
    error_ = why;
  } else if (rgba.size() != static_cast<size_t>(width) * height * 4) {
    error_ = "is not of the size its header gave";
  } else if (mipmaps) {
    levels_ = MipChain::Make(std::move(rgba), width, height);
  } else {
    levels_.push_back(std::move(rgba));
  }
  {
    // Set under the mutex, or Wait could miss the notification between its test and its sleep.
    std::lock_guard lock(mutex_);
    done_.store(true, std::memory_order_release);
  }
  finished_.notify_all();
}

void TextureDecodeJob::Wait() const {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return done(); });
}

size_t TextureDecodeJob::bytes() const {
  size_t total = 0;
  for (const auto& level : levels_) total += level.size();
  return total;
}

void TextureDecodeJob::Release() {
  // Swapping with a temporary gives up the capacity too, which clear() may keep.
  std::vector<std::vector<uint8_t>>().swap(levels_);
}

}  // namespace kst
