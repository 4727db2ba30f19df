// The material libraries of the globe: every library name the map styles use exists as a bundle
// holding its node template, with the entry count its layout needs and the pictures its
// materials name.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "content/ContentLevels.h"
#include "content/GlobeContent.h"
#include "platform/bundle/BundleVerifier.h"
#include "support/CaseName.h"

namespace kst::test {
namespace {

using json = nlohmann::json;

// Walks each material library from its table row to the pictures it ends in. A row supplies the
// library name, from which the test derives the bundle, finds the template in it and reads that
// template's material list. Every listed material is then followed through its textures to image
// assets in the same bundle. Two separate tests check the built folder as a whole: its bundle
// manifest, the probe page and the notice of data sources. All of them skip when the content has
// not been built.
struct LibraryCase {
  const char* name;
  size_t entries;
  // Properties every material of the list must carry (the layout reads them).
  std::vector<const char*> surfaceProperties;
};

const std::vector<LibraryCase>& Libraries() {
  static const std::vector<LibraryCase> cases = {
      {"MatLibrary_2K", 12, {"_MainTex", "_SpecGlossMap", "_BumpMap"}},
      {"MatLibrary_4K", 6, {"_MainTex", "_SpecGlossMap", "_BumpMap"}},
      {"MatLibrary_8K", 6, {"_MainTex", "_SpecGlossMap", "_BumpMap"}},
      {"MatLibrary_Borders2K", 2, {"_MainTex"}},
      {"MatLibrary_Borders4K", 2, {"_MainTex"}},
      {"MatLibrary_Borders8K", 2, {"_MainTex"}},
      {"MatLibrary_Sea2K", 2, {"_MainTex", "_SpecGlossMap", "_BumpMap"}},
      {"MatLibrary_Sea4K", 2, {"_MainTex", "_SpecGlossMap", "_BumpMap"}},
      {"MatLibrary_Sea8K", 2, {"_MainTex", "_SpecGlossMap", "_BumpMap"}},
      {"MatLibrary_Aster2K", 2, {"_MainTex"}},
      {"MatLibrary_Aster4K", 2, {"_MainTex"}},
      {"MatLibrary_Aster8K", 2, {"_MainTex"}},
  };
  return cases;
}

// Bundle names are the library names in lower case: "MatLibrary_2K" is loaded as "matlibrary_2k".
// The cast to unsigned char is needed because std::tolower is undefined for negative char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Assets of a scene-file document by name.
std::map<std::string, json> AssetsByName(const json& doc) {
  // Holds copies, so the map does not depend on the document. A document without "assets" gives an
  // empty map, and of two assets with the same name the later one wins.
  std::map<std::string, json> out;
  for (const auto& a : doc.value("assets", json::array())) out[a.value("name", "")] = a;
  return out;
}

class GlobeLibrariesTest : public ::testing::TestWithParam<LibraryCase> {
 protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running, so the bodies may assume that
    // the content is there.
    if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  }
};

TEST_P(GlobeLibrariesTest, BundleHoldsTheTemplateWithItsLayout) {
  const LibraryCase& c = GetParam();
  auto bundle = GlobeContent::LoadBundle(Lower(c.name));
  ASSERT_TRUE(bundle);
  const BundleAsset* asset = bundle->Find(c.name, AssetKind::Template);
  ASSERT_NE(asset, nullptr) << "no template " << c.name;
  ASSERT_EQ(asset->name, c.name) << "the asset must carry the exact name";
  json doc = GlobeContent::ParseAsset(*asset);
  ASSERT_TRUE(doc.is_object());
  // The document is not const, so a missing "templates" key reads as null with size 0. The
  // assertion then stops the test before element 0 is taken.
  ASSERT_EQ(doc["templates"].size(), 1u);
  const json& node = doc["templates"][0];
  EXPECT_EQ(node["name"], c.name);
  ASSERT_EQ(node["components"].size(), 1u);
  EXPECT_EQ(node["components"][0]["type"], "MaterialLibrary");
  const json& list = node["components"][0]["fields"]["MaterialList"];
  // Fatal, because the entries are indexed by position below and a wrong count would make the
  // hemisphere checks misleading.
  ASSERT_EQ(list.size(), c.entries);

  auto assets = AssetsByName(doc);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string name = list[i];
    // Must come before assets[name], which would otherwise insert a null entry for an unknown
    // material.
    ASSERT_TRUE(assets.count(name)) << c.name << " entry " << i << " names no material";
    const json& material = assets[name];
    EXPECT_EQ(material["kind"], "Material");
    // Entries 0 and 1 are the two surface halves; their properties depend on the layout.
    if (i < 2) {
      for (const char* prop : c.surfaceProperties)
        EXPECT_TRUE(material["textures"].contains(prop)) << name << " lacks " << prop;
      EXPECT_NE(name.find(i == 0 ? "West" : "East"), std::string::npos)
          << "entry 0 is the western hemisphere, entry 1 the eastern one";
    }
    // Each step is a lookup by name: the property gives a texture asset, the texture's "file"
    // gives a picture, and that picture must be in this same bundle.
    for (const auto& [prop, texture] : material["textures"].items()) {
      ASSERT_TRUE(assets.count(texture)) << name << "." << prop << " names no texture";
      std::string file = assets[texture]["file"];
      const BundleAsset* image = bundle->Find(file, AssetKind::Image);
      ASSERT_NE(image, nullptr) << texture << ": no picture " << file << " in the bundle";
      EXPECT_EQ(image->name, file);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLibrary, GlobeLibrariesTest, ::testing::ValuesIn(Libraries()),
                         test::CaseName());

TEST(GlobeContentFolder, ManifestListsEveryBundleWithItsHash) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  auto report = BundleVerifier::Verify(GlobeContent::BundleDir(), "Linux");
  // Each problem becomes its own failure, so one run shows them all.
  for (const auto& p : report.problems) ADD_FAILURE() << p;
  // 12 libraries, 12 scene bundles (13 commands: the tutorial shares one), the shared bundle;
  // the program's test regions share the folder.
  EXPECT_GE(report.bundlesChecked, 25u);
}

TEST(GlobeContentFolder, ProbePageAndNoticeAreThere) {
  if (!GlobeContent::Available()) GTEST_SKIP() << "globe content not built (scripts/content.sh)";
  std::ifstream page(GlobeContent::Dir() / "server/_assetbundles/index.html");
  std::string html((std::istreambuf_iterator<char>(page)), {});
  auto settings = GlobeContent::ParseFile(std::filesystem::path(KST_SOURCE_CONTENT_DIR) /
                                          "build-settings.json");
  // The marker comes from the authored build settings, so changing it there needs no change here,
  // only rebuilt content.
  EXPECT_NE(html.find(settings["ProbeMarkerText"].get<std::string>()), std::string::npos);
  std::ifstream notice(GlobeContent::Dir() / "DATA-SOURCES.txt");
  // A notice that cannot be opened leaves the text empty, and every credit below then fails.
  std::string text((std::istreambuf_iterator<char>(notice)), {});
  for (const char* credit :
       {"NASA Blue Marble", "NOAA", "Natural Earth", "SRTM", "Mellinger", "marble-qt-data",
        "world-atlas", "openuniverse-common", "stellarium-data"})
    EXPECT_NE(text.find(credit), std::string::npos) << "the notice does not credit " << credit;
}

}  // namespace
}  // namespace kst::test
