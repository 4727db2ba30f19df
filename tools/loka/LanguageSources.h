#pragma once

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/serial/StringTable.h"

namespace kst {

// The authored texts of the six interface languages: one file "<code>.json" per language in one
// folder, each a flat JSON object of text id → text (UTF-8). Reading checks what the program
// relies on: every language has the same ids, no text is empty, and every language fills the
// same placeholders ("%1", "%2", …) of a text, so a value the code passes never goes missing in
// one language.
class LanguageSources {
 public:
  // Language codes in the order of the language index (0 = German, the reference language).
  static constexpr std::array<std::string_view, 6> kCodes = {"de", "en", "es", "fr", "pt", "it"};

  struct Loaded {
    std::array<StringTable, kCodes.size()> tables;  // by language index
    std::vector<std::string> problems;              // empty when the folder is usable
  };

  // Reads the six files of `dir` and checks them together. Every problem found is listed (each
  // one line, naming the file); the tables are only meaningful when there is none.
  static Loaded Load(const std::filesystem::path& dir);

  // One file's text: a JSON object whose members are non-empty ids with string values, each id
  // once. The error names the first fault (with its line and column for syntax errors).
  static Result<StringTable> ParseTable(std::string_view json);

  // The placeholder numbers a text uses: "%" followed by decimal digits ("%1", "%12"). A "%"
  // before anything else is a plain percent sign.
  static std::set<int> Placeholders(std::string_view text);

 private:
  static void CheckTogether(Loaded& loaded, const std::array<bool, kCodes.size()>& present);
};

}  // namespace kst
