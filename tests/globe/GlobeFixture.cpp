/*
 * Brings up the real main scene without a content server and offers the library templates and
 * readings the globe tests share. SetUp refuses bundles before it loads the scene, steps until
 * start-up is over and then reads the fixture libraries into templates. Arrive turns such a
 * template into a loaded library through the application's own arrival handler, and the remaining
 * helpers read back what that did.
 */
#include "globe/GlobeFixture.h"

#include <filesystem>

#include "globe/MaterialLibrary.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/scenefile/SceneFileLoader.h"

namespace kst::test {

void GlobeFixture::SetUp() {
  Log::SetEcho(false);
  // Libraries arrive only as the tests hand them over; loads of real ones fail.
  scene.ServeNoBundles();
  scene.Load();
  ado = ApplicationData::GetADO();
  ASSERT_NE(ado, nullptr);
  gc = ado->GetComponent<GUIControl>();
  ASSERT_NE(gc, nullptr);
  // Start-up makes the working materials once it has run; where it has not (yet), the set-up
  // runs here as start-up would run it.
  scene.Step();
  // The limit of 100 frames keeps a start-up that does not end from hanging the tests.
  for (int i = 0; i < 100 && !ado->startUpDone(); ++i) scene.Step();
  if (!ado->GlobeMat1) ado->SetUpGlobeMaterials();
  ASSERT_TRUE(ado->GlobeMat1) << ErrorLog();

  SceneFileLoader::Options options;
  options.library = &libraries;
  const std::filesystem::path dir =
      std::filesystem::path(KST_TEST_FIXTURES_DIR) / "globe/libraries";
  for (const auto& file : std::filesystem::directory_iterator(dir))
    if (file.path().filename().string().starts_with("MatLibrary_"))
      SceneFileLoader(options).LoadLibraryFile(file.path().string());
  // Tests compare the whole error log with an exact list, so each has to begin with an empty one.
  ASSERT_EQ(Log::ErrorLines(), std::vector<std::string>{});
}

const NodeTemplate& GlobeFixture::Library(const std::string& name) {
  auto library = std::dynamic_pointer_cast<NodeTemplate>(libraries.Find(name));
  if (!library) {
    // ASSERT macros return without a value and cannot be used here, so the failure is recorded and
    // an empty template is returned.
    ADD_FAILURE() << "no library template " << name;
    static const NodeTemplate empty;
    return empty;
  }
  return *library;
}

Node* GlobeFixture::Arrive(const std::string& name) {
  return ado->OnMaterialLibraryLoaded(Library(name));
}

std::string GlobeFixture::TextureName(const std::shared_ptr<Material>& material,
                                      std::string_view property) {
  auto texture = material ? material->GetTexture(property) : nullptr;
  return texture ? texture->name : "";
}

std::vector<std::string> GlobeFixture::LoadedLibraries() const {
  std::vector<std::string> names;
  for (MaterialLibrary* library : Engine::Get().FindObjectsOfType<MaterialLibrary>())
    if (!library->node()->destroyPending()) names.push_back(library->node()->name());
  return names;
}

std::string GlobeFixture::ErrorLog() const {
  std::string text;
  for (const std::string& line : Log::ErrorLines()) text += line + "\n";
  return text;
}

}  // namespace kst::test
