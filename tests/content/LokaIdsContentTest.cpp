// Every text id that the scene layouts and the program use is in the built language files, with
// a text, in all six languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "localization/Languages.h"
#include "localization/SerializeCache.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/serial/StringTable.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The six tables as the program reads them: the built files, with the build's key and vector.
std::map<std::string, StringTable> BuiltTables() {
  BuildSettings settings;
  settings.LoadFile(std::string(KST_SOURCE_CONTENT_DIR) + "/build-settings.json");
  const std::string key = settings.GetString("LokaKey1");
  const std::string iv = settings.GetString("LokaKey2");
  std::map<std::string, StringTable> tables;
  SerializeCache cache;
  const std::string directory = std::string(KST_BUILD_CONTENT_DIR) + "/StreamingAssets";
  for (const Language& language : kLanguages) {
    std::any table = cache.DeserializeEncrypted(directory + std::string(language.path),
                                                typeid(StringTable), key, iv);
    if (auto* read = std::any_cast<StringTable>(&table))
      tables[std::string(language.code)] = std::move(*read);
  }
  return tables;
}

// The ids that LokaID components of the scene layouts name (in nodes and in node templates).
void CollectLayoutIds(const nlohmann::json& json, std::set<std::string>& ids) {
  if (json.is_object()) {
    const auto type = json.find("type");
    if (type != json.end() && *type == "LokaID" && json.contains("fields")) {
      for (const char* field : {"StringID", "StringID1", "StringID2"}) {
        const auto it = json["fields"].find(field);
        if (it != json["fields"].end() && it->is_string() && !it->get<std::string>().empty())
          ids.insert(it->get<std::string>());
      }
    }
    for (const auto& [key, value] : json.items()) CollectLayoutIds(value, ids);
  } else if (json.is_array()) {
    for (const auto& value : json) CollectLayoutIds(value, ids);
  }
}

std::set<std::string> LayoutIds() {
  std::set<std::string> ids;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(KST_SOURCE_CONTENT_DIR) / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    const auto json = nlohmann::json::parse(ReadText(entry.path()), nullptr,
                                            /*allow_exceptions=*/false, /*ignore_comments=*/true);
    EXPECT_FALSE(json.is_discarded()) << entry.path();
    CollectLayoutIds(json, ids);
  }
  return ids;
}

// The text-id literals of the program's sources: arguments of Loka, values given to a text
// component's ids, and every other literal shaped like an id ("INGAME_DISASTER0" in a table).
// A literal may also be the stem of a numbered family ("INGAME_CITIES" + i) or a prefix ending
// in "_" ("LOADER_" + a region's name).
std::set<std::string> CodeLiterals() {
  static const std::regex literal(
      R"re("((?:APP|MENU|TILEVIEWER|INGAME|OPTIONS|LOADER)_[A-Z0-9_]*)")re");
  std::set<std::string> ids;
  const fs::path root = fs::path(KST_SOURCE_CONTENT_DIR).parent_path();
  for (const char* folder : {"src", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string text = ReadText(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
        ids.insert((*it)[1].str());
    }
  }
  return ids;
}

class LokaIdsContent : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    tables_ = BuiltTables();
    ASSERT_EQ(tables_.size(), kLanguages.size()) << ::testing::PrintToString(Log::ErrorLines());
  }

  // Whether `id` has a text in every language; the failures name the languages.
  void ExpectEverywhere(const std::string& id, const std::string& where) const {
    for (const auto& [code, table] : tables_) {
      const auto it = table.find(id);
      if (it == table.end()) {
        ADD_FAILURE() << where << " id " << id << " is missing in " << code;
      } else {
        EXPECT_FALSE(it->second.empty()) << where << " id " << id << " is empty in " << code;
      }
    }
  }

  bool InEveryLanguage(const std::string& id) const {
    for (const auto& [code, table] : tables_)
      if (!table.contains(id)) return false;
    return true;
  }

  bool PrefixInEveryLanguage(const std::string& prefix) const {
    for (const auto& [code, table] : tables_) {
      const auto it = table.lower_bound(prefix);
      if (it == table.end() || !it->first.starts_with(prefix)) return false;
    }
    return true;
  }

  std::map<std::string, StringTable> tables_;
};

TEST_F(LokaIdsContent, EveryLanguageHoldsTheSameIds) {
  const StringTable& german = tables_.at("DE");
  for (const auto& [code, table] : tables_) {
    ASSERT_EQ(table.size(), german.size()) << code;
    auto a = table.begin();
    for (auto b = german.begin(); b != german.end(); ++a, ++b)
      ASSERT_EQ(a->first, b->first) << code;
  }
}

TEST_F(LokaIdsContent, EveryIdOfTheSceneLayoutsHasATextInAllSixLanguages) {
  const std::set<std::string> ids = LayoutIds();
  // The title of the main menu carries its id; an empty set would mean the search is broken.
  EXPECT_TRUE(ids.contains("APP_TITLE_VERSION"));
  for (const std::string& id : ids) ExpectEverywhere(id, "layout");
}

TEST_F(LokaIdsContent, EveryIdTheProgramNamesHasATextInAllSixLanguages) {
  const std::set<std::string> literals = CodeLiterals();
  // The city drop-down's options are named by their family's stem.
  EXPECT_TRUE(literals.contains("INGAME_CITIES"));
  for (const std::string& literal : literals) {
    if (InEveryLanguage(literal)) {
      ExpectEverywhere(literal, "code");
    } else if (literal.ends_with("_")) {
      EXPECT_TRUE(PrefixInEveryLanguage(literal)) << "no id starts with " << literal;
    } else {
      // A numbered family: its first member is there, and every member has a text.
      EXPECT_TRUE(InEveryLanguage(literal + "0")) << "code id " << literal << " is missing";
      for (int n = 0; InEveryLanguage(literal + std::to_string(n)); ++n)
        ExpectEverywhere(literal + std::to_string(n), "code");
    }
  }
}

}  // namespace
}  // namespace kst
