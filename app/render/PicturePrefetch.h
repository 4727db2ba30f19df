#pragma once

namespace kst {

class FrameSnapshot;
class TextureCache;

// Starts decoding, all at once on the worker threads, the pictures that a frame's meshes and sky
// use and that are not on the card yet, so that they are decoded side by side rather than one
// after another as the drawing comes to each.
class PicturePrefetch {
 public:
  static void Frame(const FrameSnapshot& snapshot, TextureCache& textures);
};

}  // namespace kst
