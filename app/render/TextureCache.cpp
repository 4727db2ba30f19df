/*
 * Keeps pictures as OpenGL textures, keyed by the address of their Texture, which serves for
 * lookup and is not dereferenced. Get brings an entry up to date, from a decode job or through
 * Upload, and both ways pass SetSampling, which binds the texture, sizes its storage and sets its
 * filters. TryGet, Prefetch and Pump spread the same work over frames: a job waits in jobs_ until
 * Pump moves its picture into textures_. UpToDate tells whether any of this is needed. Calls that
 * upload, bind or free need the GL context current and may leave another texture bound.
 */
#include "app/render/TextureCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "app/render/MipChain.h"
#include "app/render/TextureDecodeJob.h"
#include "platform/render/Texture.h"
#include "platform/task/WorkerPool.h"

namespace kst {
namespace {

// The first two mipmapped filters pick one whole level, so they stay on level 0 up to a level of
// detail of 0.5; the third blends in level 1 as soon as it exceeds 0.
struct Filter {
  GLint min;
  GLint minWithMipmaps;
  GLint mag;
  // Up to this level of detail the mipmapped filter samples level 0 alone, as `min` does.
  float levelZeroUpTo;
};
// Indexed by Texture::FilterMode.
constexpr Filter kFilters[] = {
    {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 0.5f},
    {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 0.5f},
    {GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 0.0f},
};
// What the rasteriser's level of detail may exceed the caller's bound by (its derivatives come
// from the triangles' texture coordinates, not from the exact mapping).
constexpr float kLodMargin = 0.1f;
// Indexed by Texture::WrapMode.
constexpr GLint kWraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
// Pictures from this many texels on are decoded on a worker thread (smaller ones take less
// than the hand-over).
constexpr long kDecodedAsideFrom = 256 * 256;

// Bytes of one level at four bytes a texel, so residentBytes_ leaves out the smaller mip levels.
// The cast comes before the products to keep them out of int: 32768 × 32768 × 4 would overflow it.
size_t PixelBytes(int w, int h) {
  return static_cast<size_t>(w) * h * 4;
}

}  // namespace

// Defaulted here because the header only declares WorkerPool, and the unique_ptr member needs the
// complete type.
TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
  // The workers end before the jobs they fill go.
  pool_.reset();
  for (auto& [key, gpu] : textures_) Free(gpu);
  for (auto& [key, id] : solids_) glDeleteTextures(1, &id);
}

// A picture of 256 × 256 already counts, one of 255 × 256 does not.
bool TextureCache::DecodedAside(const Texture& texture) {
  return !texture.encodedData().empty() && !texture.holdsDecodedPixels() &&
         static_cast<long>(texture.width()) * texture.height() >= kDecodedAsideFrom;
}

bool TextureCache::UpToDate(const Texture* key,
                            const std::shared_ptr<const Texture>& texture) const {
  // The key alone proves little, as a new Texture may lie at the address of one that is gone. The
  // old weak pointer then locks to null and the comparison fails.
  const auto it = textures_.find(key);
  return it != textures_.end() && it->second.id != 0 && it->second.source.lock() == texture &&
         it->second.version == texture->version();
}

void TextureCache::Prefetch(const std::shared_ptr<const Texture>& texture) {
  if (!texture || !DecodedAside(*texture) || UpToDate(texture.get(), texture)) return;
  // The lookup may create an empty entry, whose null decode leads on to the start below. An entry
  // for another version is replaced; a worker still running the old job keeps it alive through its
  // own pointer.
  Job& job = jobs_[texture.get()];
  if (job.decode && job.texture.lock() == texture && job.decode->version() == texture->version())
    return;
  if (!pool_) pool_ = std::make_unique<WorkerPool>();
  job = {texture, TextureDecodeJob::Start(*pool_, *texture)};
}

unsigned TextureCache::TryGet(const std::shared_ptr<const Texture>& texture, long frame,
                              float largestLod) {
  // Small or already decoded pictures go on to Get even while streaming, so 0 is returned just for
  // those a worker decodes.
  if (streaming_ && texture && DecodedAside(*texture) && !UpToDate(texture.get(), texture)) {
    Prefetch(texture);
    return 0;
  }
  return Get(texture, frame, largestLod);
}

unsigned TextureCache::GetForSlot(const void* owner, std::string_view property,
                                  const std::shared_ptr<const Texture>& texture, long frame) {
  const unsigned id = TryGet(texture, frame);
  std::pair<const void*, std::string> key(owner, property);
  auto slot = slots_.find(key);
  if (id != 0) {
    if (slot == slots_.end()) slot = slots_.emplace(std::move(key), Slot{}).first;
    slot->second = {texture, frame};
    return id;
  }
  if (slot == slots_.end() || !slot->second.texture) return 0;
  const auto standIn = textures_.find(slot->second.texture.get());
  // The old picture must still be on the card in its current version; if it was swept or has
  // changed, the caller gets 0.
  if (standIn == textures_.end() || !UpToDate(standIn->first, slot->second.texture)) return 0;
  // Both marks are refreshed, or Sweep would let the old picture go while it still stands in.
  slot->second.lastUsed = standIn->second.lastUsed = frame;
  return standIn->second.id;
}

unsigned TextureCache::EmptySlot(const void* owner, std::string_view property,
                                 const std::array<float, 4>& rgba) {
  if (!slots_.empty()) slots_.erase(std::pair<const void*, std::string>(owner, property));
  return Solid(rgba);
}

int TextureCache::Pump(size_t byteBudget, long frame) {
  int uploaded = 0;
  size_t bytes = 0;
  // The budget is tested before an upload, so the last one may exceed it: with 1000000 bytes, two
  // pictures of 600000 go up and a third waits.
  for (auto it = jobs_.begin(); it != jobs_.end() && (uploaded == 0 || bytes < byteBudget);) {
    const std::shared_ptr<const Texture> texture = it->second.texture.lock();
    TextureDecodeJob& decode = *it->second.decode;
    if (texture && !decode.done()) {
      ++it;
      continue;
    }
    if (texture && decode.version() == texture->version() && !UpToDate(it->first, texture)) {
      // Counted before UploadDecoded, which releases the levels.
      bytes += decode.bytes();
      GpuTexture& gpu = textures_[it->first];
      UploadDecoded(gpu, *texture, decode);
      Uploaded(gpu, texture, frame);
      ++uploaded;
    }
    // Uploaded, outdated and ownerless jobs all leave here; an ownerless one need not be finished.
    it = jobs_.erase(it);
  }
  return uploaded;
}

void TextureCache::SetStreaming(bool streaming) {
  streaming_ = streaming;
  if (streaming) return;
  // Pump passes over unfinished jobs, so all are waited for first; it then empties jobs_.
  for (auto& [key, job] : jobs_) job.decode->Wait();
  Pump(SIZE_MAX, 0);
}

void TextureCache::Uploaded(GpuTexture& gpu, const std::shared_ptr<const Texture>& texture,
                            long frame) {
  gpu.source = texture;
  gpu.version = texture->version();
  // The larger frame wins, because SetStreaming pumps with frame 0, which must not set back the
  // mark of an entry in use.
  gpu.lastUsed = std::max(gpu.lastUsed, frame);
}

unsigned TextureCache::Get(const std::shared_ptr<const Texture>& texture, long frame,
                           float largestLod) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return Solid({1, 1, 1, 1});
  // A switch-over at 0.5 gives a limit of 0.5 - 0.1 = 0.4; one at 0 gives -0.1, so the texture
  // must be slightly magnified. The default kAnyLod exceeds both and keeps the mip levels.
  const bool levelZero =
      texture->mipmaps &&
      largestLod <= kFilters[static_cast<int>(texture->filterMode)].levelZeroUpTo - kLodMargin;
  if (!UpToDate(texture.get(), texture)) {
    Prefetch(texture);
    GpuTexture& gpu = textures_[texture.get()];
    // Set before the upload, where SetMinFilter reads it.
    gpu.levelZero = levelZero;
    const auto job = jobs_.find(texture.get());
    if (job != jobs_.end()) {
      job->second.decode->Wait();
      UploadDecoded(gpu, *texture, *job->second.decode);
      jobs_.erase(job);
    } else {
      Upload(gpu, *texture);
    }
    Uploaded(gpu, texture, frame);
  }
  GpuTexture& gpu = textures_[texture.get()];
  // The filter belongs to the texture object, so a call with another bound switches it for later
  // draws too. Right after an upload the two agree and nothing is bound again.
  if (gpu.levelZero != levelZero) {
    gpu.levelZero = levelZero;
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    SetMinFilter(gpu, *texture);
  }
  gpu.lastUsed = frame;
  return gpu.id;
}

void TextureCache::SetMinFilter(const GpuTexture& gpu, const Texture& texture) {
  const Filter& f = kFilters[static_cast<int>(texture.filterMode)];
  const bool mipmapped = texture.mipmaps && !gpu.levelZero;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? f.minWithMipmaps : f.min);
}

void TextureCache::Upload(GpuTexture& gpu, const Texture& texture) {
  ++uploads_;
  const std::vector<uint8_t>& pixels = texture.pixels();  // decodes an encoded picture
  const int w = texture.width(), h = texture.height();
  // glTexSubImage2D reads w × h × 4 bytes from the pointer, so pixels of another length are not
  // passed to it.
  const void* data = pixels.size() == PixelBytes(w, h) ? pixels.data() : nullptr;
  SetSampling(gpu, texture);
  if (data) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data);
  if (texture.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  // The card holds the picture now; a decoded copy is kept only where it cannot be decoded again.
  texture.DropDecodedPixels();
}

void TextureCache::UploadDecoded(GpuTexture& gpu, const Texture& texture, TextureDecodeJob& job) {
  const auto& levels = job.levels();
  // A failed decoding takes the ordinary way, which reports it and shows the picture empty.
  if (levels.empty() || levels[0].size() != PixelBytes(texture.width(), texture.height())) {
    job.Release();
    Upload(gpu, texture);
    return;
  }
  ++uploads_;
  ++decodedAside_;
  SetSampling(gpu, texture);
  int w = texture.width(), h = texture.height();
  // The job may hold more levels than the storage, or fewer, if the texture's mipmaps setting
  // changed since; the copy stops at the smaller number.
  const size_t count = std::min(levels.size(), static_cast<size_t>(gpu.levels));
  for (size_t level = 0; level < count; ++level) {
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    levels[level].data());
    // Halves are rounded down but stay at least 1, as OpenGL sizes its levels: 300 × 75 is
    // followed by 150 × 37 and 75 × 18.
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  // Levels the job did not make (the texture took mip maps since) come from the driver.
  if (count < static_cast<size_t>(gpu.levels)) glGenerateMipmap(GL_TEXTURE_2D);
  job.Release();
}

void TextureCache::SetSampling(GpuTexture& gpu, const Texture& texture) {
  const int w = texture.width(), h = texture.height();
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int levels = texture.mipmaps ? MipChain::Levels(w, h) : 1;
  if (gpu.width != w || gpu.height != h || gpu.levels != levels) {
    // Taken off before Allocate overwrites the old size; a new entry is 0 × 0 and takes off
    // nothing.
    residentBytes_ -= PixelBytes(gpu.width, gpu.height);
    Allocate(gpu, w, h, levels);
    residentBytes_ += PixelBytes(w, h);
  }
  // Sampling is set after Allocate, which may have made a new texture object with default
  // parameters.
  SetMinFilter(gpu, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                  kFilters[static_cast<int>(texture.filterMode)].mag);
  const GLint wrap = kWraps[static_cast<int>(texture.wrapMode)];
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void TextureCache::Allocate(GpuTexture& gpu, int w, int h, int levels) {
  // Storage for every level at once, where the driver has it: the mip levels then need no
  // second allocation of the whole chain (with the first one still held) when they are made.
  if (epoxy_has_gl_extension("GL_ARB_texture_storage")) {
    // Storage once given keeps its size: a new size takes a new texture.
    if (gpu.levels != 0) {
      // The id changes here, so one handed out earlier for this entry is no longer valid.
      glDeleteTextures(1, &gpu.id);
      glGenTextures(1, &gpu.id);
      glBindTexture(GL_TEXTURE_2D, gpu.id);
    }
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  gpu.width = w;
  gpu.height = h;
  gpu.levels = levels;
}

void TextureCache::Free(GpuTexture& gpu) {
  if (gpu.id == 0) return;
  glDeleteTextures(1, &gpu.id);
  residentBytes_ -= PixelBytes(gpu.width, gpu.height);
  gpu.id = 0;
}

// Colours that round to the same bytes share a texture: 0.5 and 0.501 both become 128. Values
// outside 0–1 are clamped, and NaN becomes 0 because fmax returns its other argument. Sweep leaves
// these textures alone; they last until the destructor.
unsigned TextureCache::Solid(const std::array<float, 4>& rgba) {
  std::array<unsigned char, 4> key{};
  for (size_t i = 0; i < 4; ++i)
    key[i] = static_cast<unsigned char>(std::lround(std::fmin(std::fmax(rgba[i], 0.f), 1.f) * 255));
  auto it = solids_.find(key);
  if (it != solids_.end()) return it->second;
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, key.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  solids_.emplace(key, id);
  return id;
}

void TextureCache::Sweep(long frame, long idleFrames) {
  // Slots go first: they own their textures, so dropping one may be what makes a source expire for
  // the steps below. With idleFrames 10, a slot last used in frame 90 survives frame 100 and goes
  // in 101.
  std::erase_if(slots_, [&](const auto& s) { return frame - s.second.lastUsed > idleFrames; });
  std::erase_if(jobs_, [](const auto& j) { return j.second.texture.expired(); });
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired() || frame - it->second.lastUsed > idleFrames) {
      Free(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kst
