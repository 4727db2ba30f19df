// The authored language texts: what the program and the scene layout rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/serial/StringTable.h"
#include "tiles/TileSceneCatalogue.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// Loads the six language files into one table each and checks them against each other, the ids the
// program looks up, the region catalogue and the README. German, the first code, is the reference
// for ids and placeholders, and English, the second, is the one the translations are compared
// with. Both are reached by position, so the order of this list matters. Checks against German
// alone hold for the other languages because separate tests require equal ids and placeholders.
constexpr std::array<const char*, 6> kCodes = {"de", "en", "es", "fr", "pt", "it"};
constexpr std::array<const char*, 6> kPrefixes = {"APP_",    "MENU_",    "TILEVIEWER_",
                                                  "INGAME_", "OPTIONS_", "LOADER_"};

// Ids the program looks up itself, with the number of values it fills in ("%1" … "%n"). Numbered
// families are given by their stem and count.
struct CodeId {
  const char* id;
  // The text must contain exactly the placeholders %1 up to this number, in any order; 0 means
  // that it may contain none.
  int values;
  int family = 0;  // > 0: the ids id + "0" … id + (family - 1)
};
// A stem may appear both alone and as a family: OPTIONS_SUNROTATIONSPEED takes one value, while
// OPTIONS_SUNROTATIONSPEED0 to OPTIONS_SUNROTATIONSPEED5 take none.
constexpr CodeId kCodeIds[] = {
    {"APP_CANT_DOWNLOAD", 0},
    {"APP_COPYRIGHT_SRTM", 0},
    {"APP_COPYRIGHT_ASTER", 0},
    {"INGAME_CITIES", 0, 10},
    {"INGAME_DISASTER", 0, 6},
    {"INGAME_DISASTER_GDACS", 0},
    {"OPTIONS_DATE", 1},
    {"OPTIONS_TIMEZONE", 1},
    {"OPTIONS_SUNROTATIONSPEED", 1},
    {"OPTIONS_SUNROTATIONSPEED", 0, 6},
    {"OPTIONS_TILES_HEIGHTMULTI", 1},
    {"OPTIONS_TILES_BUMPMULTI", 1},
    {"OPTIONS_TILES_GLOSSYPOINT", 1},
    {"OPTIONS_TILES_GLOSSYPOINT", 0, 3},
    {"OPTIONS_TILES_LIGHTDIR", 1},
    {"TILEVIEWER_SELECTION_LOADER", 0},
    {"TILEVIEWER_SELECTION_LOADER_CLOSE", 0},
};

fs::path SourceDir() {
  return fs::path(KST_SOURCE_CONTENT_DIR) / "localization";
}

std::set<int> Placeholders(const std::string& text) {
  // A set, because translations may reorder or repeat values: "%2 of %1, %2" gives {1, 2}. All
  // digits after the sign are read together, so "%10" is ten, and a percent sign without a digit
  // after it is ignored.
  std::set<int> numbers;
  static const std::regex placeholder("%([0-9]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
    numbers.insert(std::stoi((*it)[1].str()));
  return numbers;
}

std::set<int> OneTo(int n) {
  // For 0 the set is empty, which matches only a text without placeholders.
  std::set<int> numbers;
  for (int i = 1; i <= n; ++i) numbers.insert(i);
  return numbers;
}

bool IsRegionId(const std::string& id) {
  return id.starts_with("LOADER_");
}

class LocalizationContent : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
      std::ifstream in(SourceDir() / (std::string(kCodes[i]) + ".json"));
      ASSERT_TRUE(in) << kCodes[i];
      // With exceptions off, malformed JSON gives a discarded value, which is not an object, so
      // the next assertion reports it under the language's code.
      const auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
      ASSERT_TRUE(json.is_object()) << kCodes[i];
      for (const auto& [id, text] : json.items()) {
        ASSERT_TRUE(text.is_string()) << kCodes[i] << " " << id;
        tables_[i].emplace(id, text.get<std::string>());
      }
    }
  }

  const StringTable& German() const { return tables_[0]; }

  // Every id of the code list, families expanded, with the values it gets.
  static std::map<std::string, int> CodeIds() {
    std::map<std::string, int> ids;
    for (const auto& entry : kCodeIds) {
      // An entry is either a plain id or a family. INGAME_CITIES with family 10 adds
      // INGAME_CITIES0 to INGAME_CITIES9 and not the bare stem; for a plain id the loop below does
      // not run.
      if (entry.family == 0) ids[entry.id] = entry.values;
      for (int n = 0; n < entry.family; ++n) ids[entry.id + std::to_string(n)] = entry.values;
    }
    return ids;
  }

  // Parallel to kCodes: the table at an index holds the language whose code has that index.
  std::array<StringTable, kCodes.size()> tables_;
};

TEST_F(LocalizationContent, EveryLanguageHasTheSameIdsAndNoEmptyText) {
  ASSERT_GT(German().size(), 200u);
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    SCOPED_TRACE(kCodes[i]);
    // Equal size together with every German id being present means that the two id sets are the
    // same, so surplus ids are caught too.
    EXPECT_EQ(tables_[i].size(), German().size());
    for (const auto& [id, text] : German()) EXPECT_TRUE(tables_[i].contains(id)) << id;
    for (const auto& [id, text] : tables_[i]) {
      // A text of nothing but white space counts as empty.
      EXPECT_NE(text.find_first_not_of(" \t\r\n"), std::string::npos) << id;
      bool known = false;
      for (const char* prefix : kPrefixes) known = known || id.starts_with(prefix);
      EXPECT_TRUE(known) << id << " has none of the id prefixes";
      EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
        return std::isupper(c) || std::isdigit(c) || c == '_';
      })) << id;
    }
  }
}

TEST_F(LocalizationContent, EveryPlaceholderOfOneLanguageIsInAllSix) {
  for (const auto& [id, german] : German()) {
    const auto expected = Placeholders(german);
    // Starts at 1 because German, at 0, supplies the expected set.
    for (std::size_t i = 1; i < kCodes.size(); ++i) {
      const auto it = tables_[i].find(id);
      if (it == tables_[i].end()) continue;  // reported by the id-set test
      EXPECT_EQ(Placeholders(it->second), expected) << kCodes[i] << " " << id;
    }
  }
}

TEST_F(LocalizationContent, IdsTheCodeLooksUpExistWithThePlaceholdersItFills) {
  for (const auto& [id, values] : CodeIds()) {
    const auto it = German().find(id);
    // Fatal, since the iterator is dereferenced on the next line.
    ASSERT_NE(it, German().end()) << id;
    EXPECT_EQ(Placeholders(it->second), OneTo(values)) << id;
  }
}

TEST_F(LocalizationContent, EveryRegionHasItsDisplayName) {
  std::set<std::string> expected;
  // Every region of the catalogue needs the display name "LOADER_" + its name in capitals.
  const auto& regions = TileSceneCatalogue::Regions();
  for (std::string_view region : regions) {
    std::string id = "LOADER_" + std::string(region);
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    expected.insert(id);
  }
  // The set would merge two regions whose names differ only in case, and they would then share one
  // display name.
  ASSERT_EQ(expected.size(), regions.size());
  std::set<std::string> present;
  for (const auto& [id, text] : German())
    if (IsRegionId(id)) present.insert(id);
  // Compares in both directions: a region without a name fails, and so does a name left over from
  // a region no longer in the catalogue.
  EXPECT_EQ(present, expected);
  EXPECT_TRUE(German().contains("LOADER_GRANDCANYON"));
}

// The README is the list the scene layout is made from: it names every id (the region names by
// their rule) with the placeholders each gets, and names no id that does not exist.
TEST_F(LocalizationContent, TheReadmeListsEveryIdWithItsPlaceholders) {
  std::ifstream in(SourceDir() / "README.md");
  ASSERT_TRUE(in);
  // Matches only table rows whose first cell is an id in backticks, so prose, headings and
  // separator rows are passed over. The second cell is searched for placeholders: a row with
  // `OPTIONS_DATE` and %1 is recorded as {1}.
  static const std::regex row(R"(^\| `([A-Z][A-Z0-9_]*)` \| ([^|]*) \|)");
  std::map<std::string, std::set<int>> listed;
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, row)) listed[match[1].str()] = Placeholders(match[2].str());
  }
  for (const auto& [id, placeholders] : listed) {
    const auto it = German().find(id);
    ASSERT_NE(it, German().end()) << id << " is listed but has no text";
    EXPECT_EQ(Placeholders(it->second), placeholders) << id;
  }
  // The reverse direction: each text needs its own row, except region names, which the README
  // covers by their rule.
  for (const auto& [id, text] : German())
    EXPECT_TRUE(IsRegionId(id) || listed.contains(id)) << id << " is missing from the README";
  for (const auto& [id, values] : CodeIds()) EXPECT_TRUE(listed.contains(id)) << id;
}

// Translations, not copies: a word may coincide with English ("Menu", "Position"), but only a few.
TEST_F(LocalizationContent, TheOtherLanguagesAreTranslatedFromEnglish) {
  const StringTable& english = tables_[1];
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (i == 1) continue;
    int interface = 0, same = 0;
    for (const auto& [id, text] : english) {
      // Region names count neither as texts nor as matches, so they do not shift the share.
      if (IsRegionId(id)) continue;
      ++interface;
      const auto it = tables_[i].find(id);
      if (it != tables_[i].end() && it->second == text) ++same;
    }
    // Fewer than one text in ten may equal the English: of 200 texts, 19 pass and 20 fail.
    // Multiplying avoids integer division, and a count of zero texts fails as well.
    EXPECT_LT(same * 10, interface)
        << kCodes[i] << ": " << same << " of " << interface << " texts equal the English ones";
  }
}

}  // namespace
}  // namespace kst
