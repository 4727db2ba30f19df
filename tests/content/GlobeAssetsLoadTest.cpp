// The built-in globe file loads through the scene-file reader the program uses.
#include <gtest/gtest.h>

#include "content/GlobeContent.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"
#include "platform/scenefile/AssetLibrary.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "program/ProgramTables.h"

namespace kst {
namespace {

TEST(GlobeAssetsLoad, BuiltInGlobeFileLoadsWithoutErrors) {
  if (!test::GlobeContent::Available())
    GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  Engine engine;
  SetUpProgramTables();
  Log::SetEcho(false);
  // Earlier log lines must go, since the check below expects no errors at all, whoever logged
  // them.
  Log::Clear();
  AssetLibrary library;
  SceneFileLoader::Options options;
  options.library = &library;
  const size_t added = SceneFileLoader(options).LoadLibraryFile(
      (test::GlobeContent::Dir() / "globe/globe-assets.json").string());
  EXPECT_GT(added, 0u);
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
  // The cast yields null for an asset of another type as well as for a null result, so the
  // assertion has to stand before the mesh is used.
  auto surface = std::dynamic_pointer_cast<Mesh>(library.Find("GlobeSurface"));
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->subMeshCount(), 2);
  auto material = std::dynamic_pointer_cast<Material>(library.Find("MatLibrary_2K_SurfaceWest"));
  ASSERT_TRUE(material);
  ASSERT_TRUE(material->GetTexture("_MainTex"));
  // A texture of one pixel would satisfy the null check, so the width shows that a larger picture
  // was loaded.
  EXPECT_GT(material->GetTexture("_MainTex")->width(), 1);
}

}  // namespace
}  // namespace kst
