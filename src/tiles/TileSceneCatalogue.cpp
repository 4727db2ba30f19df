/*
 * Translates between the bundle name and the scene name of a terrain region, using one constexpr
 * list of region names. A bundle name has lost its capitals, so the scene name can't be computed
 * from it: the search lowers each listed name, compares it with the bundle and returns the list's
 * own spelling. The other direction only lowers and prefixes, and needs no list.
 */
#include "tiles/TileSceneCatalogue.h"

#include "platform/text/Ascii.h"

#include <algorithm>

namespace kst {
namespace {

// Spelling and capitals matter, because scene names are built from these strings as they stand.
// The size is also part of the return type of Regions(), so both change together. With too few
// names the array would end in empty ones, and the bare prefix "loader_" would match those.
constexpr std::array<std::string_view, 110> kRegions = {
    "UK",
    "Sizilien",
    "Spain",
    "Turkey",
    "France",
    "Germany",
    "Italy",
    "Baltic",
    "Poland",
    "BalkanGreece",
    "Ukraine",
    "Bulgarien",
    "California",
    "OregonWashington",
    "Montana",
    "Arizona",
    "Texas",
    "Louisiana",
    "Florida",
    "Minnesota",
    "Nebraska",
    "Ohio",
    "Wisconsin",
    "Virginia",
    "Maine",
    "GrandCanyon",
    "CanadaEastQuebec",
    "CanadaWestQuebec",
    "CanadaOntario",
    "CanadaManitoba",
    "CanadaAlberta",
    "CanadaBC",
    "MexSonara",
    "MexPuebla",
    "MexPanama",
    "CubaCaribbean",
    "Suriname",
    "Venezuela",
    "Colombia",
    "Peru",
    "BrazilAmazonas",
    "BrazilEast",
    "Bolivia",
    "Uruguay",
    "Falkland",
    "SouthGeorgia",
    "Galapagos",
    "Chimborazo",
    "Algeria",
    "Mali",
    "Libya",
    "Egypt",
    "NigNiaChadCARCam",
    "SudanSomalia",
    "CongoAngola",
    "TanzZamZimMoz",
    "NamBotSA",
    "Madagascar",
    "EyeOfAfrica",
    "SyriaIraq",
    "Saudi",
    "Iran",
    "AfgPak",
    "India",
    "Bangladesh",
    "NewZealand",
    "AustraliaWest",
    "AustraliaNT",
    "AustraliaQL",
    "AustraliaSouth",
    "AustraliaSET",
    "FijiNCVanTu",
    "PapuaSolomon",
    "IndonesiaEast",
    "IndonesiaCenter",
    "IndonesiaWest",
    "ThailandKambVietLaos",
    "Philippines",
    "Taiwan",
    "DemoIndonesiaBali",
    "Japan",
    "Korea",
    "ChinaHGGHK",
    "ChinaAJZJFTW",
    "ChinaHSSSPTHHS",
    "ChinaIM",
    "ChinaLJH",
    "ChinaQGN",
    "ChinaTibetNepalButhan",
    "ChinaXinjiang",
    "ChinaYGSC",
    "KazakhUzbekiTurmeniTajikiKyrgyz",
    "RussiaEast",
    "RussiaMiddle",
    "RussiaWest",
    "Mongolia",
    "NorwaySwedenFinland",
    "CanadaNunavut",
    "Greenland",
    "Iceland",
    "Alaska",
    "EasterIsland",
    "Hawaii",
    "FrenchPolynesia",
    "Kiribati",
    "Guam",
    "Micronesia",
    "Antarctica1",
    "Antarctica2",
    "Antarctica3",
};

constexpr bool IsBundleOf(std::string_view bundle, std::string_view region) {
  // The exact length is tested first: "loader_grandcanyon" has 18 characters, 7 for the prefix and
  // 11 for the region. This rules out partial matches and keeps substr and the index below in
  // range.
  if (bundle.size() != TileSceneCatalogue::kBundlePrefix.size() + region.size()) return false;
  if (bundle.substr(0, TileSceneCatalogue::kBundlePrefix.size()) !=
      TileSceneCatalogue::kBundlePrefix)
    return false;
  std::string_view rest = bundle.substr(TileSceneCatalogue::kBundlePrefix.size());
  // Only the region's letters are lowered, so a capital in the bundle name never matches.
  for (size_t i = 0; i < region.size(); ++i)
    if (rest[i] != Ascii::ToLower(region[i])) return false;
  return true;
}

static_assert(IsBundleOf("loader_grandcanyon", "GrandCanyon"));
// Passes the length test (9 = 7 + 2) and the prefix test, then fails on 'U' against 'u'.
static_assert(!IsBundleOf("loader_UK", "UK"));

}  // namespace

const std::array<std::string_view, 110>& TileSceneCatalogue::Regions() {
  return kRegions;
}

std::string TileSceneCatalogue::SceneNameOf(std::string_view bundle) {
  // No two listed names are equal in lower case, so at most one region matches: "loader_sizilien"
  // gives "LOWRES_Sizilien".
  auto it = std::find_if(kRegions.begin(), kRegions.end(),
                         [&](std::string_view region) { return IsBundleOf(bundle, region); });
  if (it == kRegions.end()) return {};
  return std::string(kScenePrefix) + std::string(*it);
}

// Does not check the list: an unlisted region also gets a bundle name, for which SceneNameOf then
// returns the empty string.
std::string TileSceneCatalogue::BundleNameOf(std::string_view region) {
  return std::string(kBundlePrefix) + Ascii::Lowered(region);
}

std::string GetSceneLoaderNameFromSceneName(std::string_view scene) {
  return TileSceneCatalogue::SceneNameOf(scene);
}

}  // namespace kst
