#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ApplicationData.h"
#include "platform/render/Material.h"
#include "platform/scenefile/AssetLibrary.h"
#include "support/MainScene.h"
#include "ui/GUIControl.h"

namespace kst::test {

// The real main scene with the globe's working materials made, and the small texture libraries
// of tests/fixtures/globe/libraries read as node templates, ready to "arrive" as the bundle
// manager's asset loader hands them over. The content server has no bundles, so no real library
// arrives.
class GlobeFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // The library template as its bundle carries it; fails the test when the fixture lacks it.
  const NodeTemplate& Library(const std::string& name);
  // The asset loader's arrival of a library: a new scene node, applied to the globe.
  Node* Arrive(const std::string& name);
  // The name of a working material's texture property ("" when it has none).
  static std::string TextureName(const std::shared_ptr<Material>& material,
                                 std::string_view property);
  // Node names of the material libraries that are in the scenes and not being destroyed.
  std::vector<std::string> LoadedLibraries() const;
  std::string ErrorLog() const;

  MainScene scene;
  ApplicationData* ado = nullptr;
  GUIControl* gc = nullptr;
  AssetLibrary libraries;
};

}  // namespace kst::test
