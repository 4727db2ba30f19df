#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kst {

class Texture;
class TextureDecodeJob;
class WorkerPool;

// The textures on the graphics card: uploaded on first use and again whenever the texture's
// version changes (with the same size only the pixels are replaced), freed once the texture is
// gone or has not been used for a while. Also one-pixel stand-ins for missing textures.
//
// Large encoded pictures are decoded, with their mip levels, on worker threads; the GL thread
// only uploads them. Get waits for that work. While streaming (SetStreaming), TryGet and
// GetForSlot do not: a picture still being decoded gives 0 (or, in a slot, the picture drawn
// there before), and Pump uploads the decoded ones a few at a time, frame by frame.
class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The OpenGL texture of `texture`; a texture without pixels gets the white stand-in. A caller
  // that knows the largest level of detail the texture is drawn at (log2 of texels per pixel)
  // passes it: when the mip levels would not change the picture there, the texture is sampled
  // without them, which software rasterisers do markedly faster.
  unsigned Get(const std::shared_ptr<const Texture>& texture, long frame,
               float largestLod = kAnyLod);
  static constexpr float kAnyLod = 1e30f;
  // As Get, but while streaming 0 at once for a picture not on the card yet (its decoding is
  // started): the caller draws without it.
  unsigned TryGet(const std::shared_ptr<const Texture>& texture, long frame,
                  float largestLod = kAnyLod);
  // As TryGet for the texture of one property of a material (`owner`): while a new texture
  // there is not ready, the one last drawn there stands in (a globe keeps its old maps while the
  // new ones load).
  unsigned GetForSlot(const void* owner, std::string_view property,
                      const std::shared_ptr<const Texture>& texture, long frame);
  // A slot without a texture: the Solid of `rgba`; the texture last drawn there is let go.
  unsigned EmptySlot(const void* owner, std::string_view property,
                     const std::array<float, 4>& rgba);
  // Starts decoding `texture` on a worker thread if it is decoded there and not on the card.
  void Prefetch(const std::shared_ptr<const Texture>& texture);
  // Uploads decoded pictures, about `byteBudget` bytes' worth (at least one); how many.
  int Pump(size_t byteBudget, long frame);
  // Off: waits for every picture still being decoded and uploads it.
  void SetStreaming(bool streaming);
  bool streaming() const { return streaming_; }
  // Pictures being decoded or waiting for their upload.
  size_t picturesInFlight() const { return jobs_.size(); }
  // Uploads of pictures decoded on worker threads.
  long decodedAside() const { return decodedAside_; }
  // Whether the picture of `texture` is decoded on a worker thread: an encoded picture, not
  // decoded yet, large enough for it to matter.
  static bool DecodedAside(const Texture& texture);
  // A 1 × 1 texture of this colour (0–1 per channel).
  unsigned Solid(const std::array<float, 4>& rgba);
  void Sweep(long frame, long idleFrames);
  size_t size() const { return textures_.size(); }
  long uploads() const { return uploads_; }
  // Bytes of pixels held on the card (stand-ins not counted).
  size_t residentBytes() const { return residentBytes_; }

 private:
  struct GpuTexture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    unsigned long version = 0;
    std::weak_ptr<const Texture> source;
    long lastUsed = 0;
    bool levelZero = false;  // sampled without its mip levels
    int levels = 0;          // of its storage (0: none yet)
  };
  struct Job {
    std::weak_ptr<const Texture> texture;
    std::shared_ptr<TextureDecodeJob> decode;
  };
  struct Slot {
    std::shared_ptr<const Texture> texture;  // the one last drawn there
    long lastUsed = 0;
  };
  bool UpToDate(const Texture* key, const std::shared_ptr<const Texture>& texture) const;
  void Upload(GpuTexture& gpu, const Texture& texture);
  // Level by level from a finished job (falling back to Upload when it failed).
  void UploadDecoded(GpuTexture& gpu, const Texture& texture, TextureDecodeJob& job);
  void Uploaded(GpuTexture& gpu, const std::shared_ptr<const Texture>& texture, long frame);
  // Binds the texture, with storage of its size and sampling as it asks.
  void SetSampling(GpuTexture& gpu, const Texture& texture);
  // Storage of that size and number of levels for the bound texture.
  static void Allocate(GpuTexture& gpu, int w, int h, int levels);
  static void SetMinFilter(const GpuTexture& gpu, const Texture& texture);
  void Free(GpuTexture& gpu);

  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::map<std::array<unsigned char, 4>, unsigned> solids_;
  std::unordered_map<const Texture*, Job> jobs_;
  std::map<std::pair<const void*, std::string>, Slot> slots_;
  std::unique_ptr<WorkerPool> pool_;
  bool streaming_ = false;
  long uploads_ = 0;
  long decodedAside_ = 0;
  size_t residentBytes_ = 0;
};

}  // namespace kst
