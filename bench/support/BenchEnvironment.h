// The program's surroundings for benchmarks over the real main scene: a temporary data
// directory (optionally holding a settings file), the desktop environment with the built
// language files, the build settings and every component type.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/env/Environment.h"

namespace kst {
class Engine;
}

namespace kst::bench {

class BenchEnvironment {
 public:
  explicit BenchEnvironment(RuntimePlatform platform = RuntimePlatform::Linux,
                            std::string_view settingsFile = {});
  ~BenchEnvironment();
  BenchEnvironment(const BenchEnvironment&) = delete;
  BenchEnvironment& operator=(const BenchEnvironment&) = delete;

  const std::filesystem::path& dataDir() const { return dir_; }

  // Registers and loads the main scene into `engine`, with web requests advancing at the start of
  // each frame as in the program, and runs its first frame.
  static void StartMainScene(Engine& engine);

 private:
  std::filesystem::path dir_;
  Environment previous_;
};

}  // namespace kst::bench
