/*
 * Runs each load through a fresh SceneFileLoad, so no working state carries over from one call to
 * the next. File and text loads differ only in whether Run gets the text or just a name; the
 * library load uses the other mode and returns a count.
 */
#include "platform/scenefile/SceneFileLoader.h"

#include "platform/scene/Engine.h"
#include "platform/scenefile/SceneFileLoad.h"

namespace kst {

SceneFileLoader::Result SceneFileLoader::LoadFile(const std::string& path) const {
  return SceneFileLoad(options_, SceneFileLoad::Mode::Scene).Run(path, std::nullopt);
}

SceneFileLoader::Result SceneFileLoader::LoadText(std::string_view text,
                                                  const std::string& sourceName) const {
  return SceneFileLoad(options_, SceneFileLoad::Mode::Scene).Run(sourceName, text);
}

size_t SceneFileLoader::LoadLibraryFile(const std::string& path) const {
  SceneFileLoad load(options_, SceneFileLoad::Mode::Library);
  load.Run(path, std::nullopt);
  return load.assetsAdded();
}

void SceneFileLoader::RegisterScene(std::string sceneName, std::string path, Options options) {
  Engine::Get().RegisterScene(std::move(sceneName),
                              [path = std::move(path), options = std::move(options)](Scene&) {
                                SceneFileLoader(options).LoadFile(path);
                              });
}

void SceneFileLoader::RegisterScene(std::string sceneName, std::string path) {
  RegisterScene(std::move(sceneName), std::move(path), Options{});
}

}  // namespace kst
