#pragma once

#include <array>
#include <map>
#include <memory>
#include <unordered_map>

namespace kst {

class Texture;

// The textures on the graphics card: uploaded on first use and again whenever the texture's
// version changes (with the same size only the pixels are replaced), freed once the texture is
// gone or has not been used for a while. Also one-pixel stand-ins for missing textures.
class TextureCache {
 public:
  TextureCache() = default;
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
  void Upload(GpuTexture& gpu, const Texture& texture);
  // Storage of that size and number of levels for the bound texture.
  static void Allocate(GpuTexture& gpu, int w, int h, int levels);
  static void SetMinFilter(const GpuTexture& gpu, const Texture& texture);
  void Free(GpuTexture& gpu);

  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::map<std::array<unsigned char, 4>, unsigned> solids_;
  long uploads_ = 0;
  size_t residentBytes_ = 0;
};

}  // namespace kst
