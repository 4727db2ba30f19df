/*
 * Checks a list of asset bundles with their variants, hashes and dependencies. Three tests share
 * the graph that Sample builds, to cover plain lookups, the order of transitive dependencies, and
 * the way to JSON or a bundle file and back. Another builds a very long chain, and the last feeds
 * in JSON that must be refused. Reading returns either a result or nothing with a reason in the
 * caller's error string, so the tests compare that text as well.
 */
#include "platform/bundle/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"

namespace kst {
namespace {

using Names = std::vector<std::string>;

// A hash in the manifest has 32 characters. Repeating one digit gives each bundle a hash that is
// easy to recognise, so a mix-up between entries shows at once.
std::string Hash(char digit) {
  return std::string(32, digit);
}

// shared <- terrain <- loader_a, loader_b (diamond through textures variants), and a cycle
// between cycle_x and cycle_y.
AssetBundleManifest Sample() {
  AssetBundleManifest m;
  // The values are name, variant, hash and direct dependencies. A variant also appears as the
  // ending of the name, as in "textures.hd" with "hd"; reading JSON insists that the two agree.
  m.Add({"shared", "", Hash('0'), {}});
  m.Add({"terrain", "", Hash('1'), {"shared"}});
  m.Add({"textures.hd", "hd", Hash('2'), {"shared"}});
  m.Add({"textures.sd", "sd", Hash('3'), {"shared"}});
  m.Add({"loader_a", "", Hash('4'), {"terrain", "textures.hd"}});
  m.Add({"loader_b", "", Hash('5'), {"textures.sd", "terrain"}});
  m.Add({"cycle_x", "", Hash('6'), {"cycle_y"}});
  m.Add({"cycle_y", "", Hash('7'), {"cycle_x", "shared"}});
  return m;
}

TEST(AssetBundleManifest, Queries) {
  auto m = Sample();
  // The bundles come back in the order they were added, not sorted.
  EXPECT_EQ(m.GetAllAssetBundles(), (Names{"shared", "terrain", "textures.hd", "textures.sd",
                                           "loader_a", "loader_b", "cycle_x", "cycle_y"}));
  EXPECT_EQ(m.GetAllAssetBundlesWithVariant(), (Names{"textures.hd", "textures.sd"}));
  EXPECT_EQ(m.GetAssetBundleHash("textures.sd"), Hash('3'));
  // Names match in full: "textures" without its variant ending is no entry. The answer for an
  // unknown name is an empty string.
  EXPECT_EQ(m.GetAssetBundleHash("textures"), "");
  EXPECT_EQ(m.GetDirectDependencies("loader_a"), (Names{"terrain", "textures.hd"}));
  EXPECT_EQ(m.GetDirectDependencies("unknown"), Names{});
}

TEST(AssetBundleManifest, AllDependenciesAreTransitiveEachOnceDependenciesFirst) {
  auto m = Sample();
  // Terrain is followed first and brings shared ahead of itself. Then comes textures.hd, whose own
  // dependency on shared is already listed and is not repeated.
  EXPECT_EQ(m.GetAllDependencies("loader_a"), (Names{"shared", "terrain", "textures.hd"}));
  // loader_b names textures.sd before terrain, so these two appear in that order, again with
  // shared in front of both.
  EXPECT_EQ(m.GetAllDependencies("loader_b"), (Names{"shared", "textures.sd", "terrain"}));
  EXPECT_EQ(m.GetAllDependencies("shared"), Names{});
  EXPECT_EQ(m.GetAllDependencies("unknown"), Names{});
  // A cycle is cut and never lists the bundle asked about.
  EXPECT_EQ(m.GetAllDependencies("cycle_x"), (Names{"shared", "cycle_y"}));
}

TEST(AssetBundleManifest, LongChainsNeedNoDeepRecursion) {
  AssetBundleManifest m;
  const int n = 100000;
  // Builds the chain b0, b1 and so on up to b99999, where each bundle depends on the next and the
  // last on nothing. A walk with one nested call per bundle would need 100,000 stack frames.
  for (int i = 0; i < n; ++i) {
    Names deps;
    if (i + 1 < n) deps.push_back("b" + std::to_string(i + 1));
    m.Add({"b" + std::to_string(i), "", Hash('a'), deps});
  }
  auto all = m.GetAllDependencies("b0");
  // One less than n, because b0 itself is not part of its own list.
  ASSERT_EQ(all.size(), size_t(n - 1));
  // Dependencies come first, so the far end of the chain leads and the direct dependency b1 closes
  // the list.
  EXPECT_EQ(all.front(), "b" + std::to_string(n - 1));
  EXPECT_EQ(all.back(), "b1");
}

TEST(AssetBundleManifest, JsonAndBundleRoundTrip) {
  auto m = Sample();
  std::string error;
  auto back = AssetBundleManifest::FromJson(m.ToJson(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->GetAllAssetBundles(), m.GetAllAssetBundles());
  EXPECT_EQ(back->GetAllAssetBundlesWithVariant(), m.GetAllAssetBundlesWithVariant());
  EXPECT_EQ(back->GetDirectDependencies("loader_b"), m.GetDirectDependencies("loader_b"));
  // The variant is read from the entry itself here, to show that it travels as a field of its own
  // and not just as part of the name.
  EXPECT_EQ(back->Find("textures.hd")->variant, "hd");

  auto file = m.WriteBundle();
  auto bundle = BundleReader::Read(file, "Linux", error);
  ASSERT_TRUE(bundle) << error;
  auto fromBundle = AssetBundleManifest::FromBundle(*bundle, error);
  ASSERT_TRUE(fromBundle) << error;
  // cycle_y is the last entry of the sample, so its hash also shows that the list was not cut
  // short.
  EXPECT_EQ(fromBundle->GetAssetBundleHash("cycle_y"), Hash('7'));

  BundleWriter other;
  // Name and contents are right and only the kind differs, so the manifest is found by name and
  // kind together.
  other.Add("AssetBundleManifest", AssetKind::Json, m.ToJson());  // wrong kind
  auto otherFile = other.Write();
  auto plain = BundleReader::Read(otherFile, "Linux", error);
  EXPECT_FALSE(AssetBundleManifest::FromBundle(*plain, error));
  // The message starts with the name given to Read, which tells a reader which bundle was at
  // fault.
  EXPECT_EQ(error, "bundle Linux: no manifest asset");
}

TEST(AssetBundleManifest, BadJsonIsRefusedWithItsReason) {
  // The hash with its quotes, ready to be placed into the JSON pieces below.
  const std::string h = "\"" + Hash('f') + "\"";
  // Wraps a bundle list in a valid head, so a case gets past the checks of format and version and
  // fails on its bundle.
  auto doc = [](const std::string& bundles) {
    return R"({"format": "kestrane-bundle-manifest", "version": 1, "bundles": [)" + bundles + "]}";
  };
  struct Case {
    std::string json;
    const char* error;
  };
  // Each text is paired with the exact message expected. The bundle number in a message counts
  // from 0, but a duplicate is reported by name. The sizes cover a negative number, one far beyond
  // any integer type and 18446744073709551615, the largest unsigned 64-bit value. The last two
  // cases are about the text as a whole: 100,000 nested brackets, and a number of 5 << 20 =
  // 5,242,880 digits.
  const Case cases[] = {
      {"", "manifest: not a JSON object"},
      {"[1, 2]", "manifest: not a JSON object"},
      {R"({"format": "other", "version": 1, "bundles": []})", "manifest: not a bundle manifest"},
      {R"({"format": "kestrane-bundle-manifest", "version": 2, "bundles": []})",
       "manifest: unsupported version"},
      {R"({"format": "kestrane-bundle-manifest", "version": 1})", "manifest: no bundle list"},
      {doc("7"), "manifest: bundle 0: not an object"},
      {doc(R"({"hash": )" + h + "}"), "manifest: bundle 0: no name"},
      {doc(R"({"name": "a"})"), "manifest: bundle 0: no hash"},
      {doc(R"({"name": "a", "hash": "ABC"})"), "manifest: bundle 0: ill-formed hash"},
      {doc(R"({"name": "../a", "hash": )" + h + "}"), "manifest: bundle 0: unusable name"},
      {doc(R"({"name": "t.hd", "variant": "sd", "hash": )" + h + "}"),
       "manifest: bundle 0: name and variant do not fit together"},
      {doc(R"({"name": "a.b.hd", "variant": "hd", "hash": )" + h + "}"),
       "manifest: bundle 0: name and variant do not fit together"},
      {doc(R"({"name": "a", "hash": )" + h + R"(, "dependencies": "b"})"),
       "manifest: bundle 0: dependencies are not a list"},
      {doc(R"({"name": "a", "hash": )" + h + R"(, "dependencies": ["a"]})"),
       "manifest: bundle 0: depends on itself"},
      {doc(R"({"name": "a", "hash": )" + h + R"(, "dependencies": ["x/y"]})"),
       "manifest: bundle 0: unusable dependency name"},
      {doc(R"({"name": "a", "hash": )" + h + R"(}, {"name": "a", "hash": )" + h + "}"),
       "manifest: bundle a listed twice"},
      {doc(R"({"name": "a", "hash": )" + h + R"(, "size": -1})"),
       "manifest: bundle 0: size is not a bundle file's size"},
      {doc(R"({"name": "a", "hash": )" + h + R"(, "size": 1e300})"),
       "manifest: bundle 0: size is not a bundle file's size"},
      {doc(R"({"name": "a", "hash": )" + h + R"(, "size": 18446744073709551615})"),
       "manifest: bundle 0: size is not a bundle file's size"},
      {std::string(100000, '[') + std::string(100000, ']'),
       "manifest: nested deeper than the format"},
      {doc(R"({"name": "a", "hash": )" + h + R"(, "x": )" + std::string(5 << 20, '1') + "}"),
       "manifest: too large"},
  };
  for (const auto& c : cases) {
    // A fresh string for every case, so a message from the case before cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(AssetBundleManifest::FromJson(c.json, error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
  // A dependency on a bundle that is not listed is kept: loading it fails later.
  std::string error;
  auto dangling = AssetBundleManifest::FromJson(
      doc(R"({"name": "a", "hash": )" + h + R"(, "dependencies": ["gone"]})"), error);
  ASSERT_TRUE(dangling) << error;
  // The missing bundle appears in the list under its name, so whoever loads the dependencies will
  // ask for it.
  EXPECT_EQ(dangling->GetAllDependencies("a"), Names{"gone"});
}

}  // namespace
}  // namespace kst
