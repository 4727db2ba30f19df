/*
 * Reads one JSON table per language from a folder and gathers the problems found instead of
 * stopping at the first bad file. Each file goes through a streaming reader that accepts only a
 * flat object of texts and stops at its first fault. The tables that parsed are then compared with
 * each other for missing ids, blank texts and differing placeholders. A language that failed to
 * parse is left out of that comparison, so it does not also produce a report for every id.
 */
#include "tools/loka/LanguageSources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Utf8.h"

namespace kst {
namespace {

using Json = nlohmann::json;

// Reads one source file as a flat object of string members, stopping at the first fault. A SAX
// reader rather than a parsed document, because a document silently keeps the last of two
// equal ids and loses where the fault was.
class FlatTableReader final : public nlohmann::json_sax<Json> {
 public:
  // Complete only when the parse succeeded. After a fault it still holds the entries read before
  // it, which ParseTable discards.
  StringTable table;
  std::string error;

  // Returning false makes the parser stop, so the first unsuitable value decides the error text
  // and no later one replaces it.
  bool null() override { return NotAText("null"); }
  bool boolean(bool) override { return NotAText("a boolean"); }
  bool number_integer(number_integer_t) override { return NotAText("a number"); }
  bool number_unsigned(number_unsigned_t) override { return NotAText("a number"); }
  bool number_float(number_float_t, const string_t&) override { return NotAText("a number"); }
  bool binary(binary_t&) override { return NotAText("binary data"); }
  bool start_array(std::size_t) override { return NotAText("an array"); }
  bool end_array() override { return false; }  // never reached: start_array stops the read

  // The depth is only ever 0 or 1: the outer object is accepted and an object inside it is
  // refused.
  bool start_object(std::size_t) override {
    if (depth_ > 0) return NotAText("an object");
    depth_ = 1;
    return true;
  }
  bool end_object() override {
    depth_ = 0;
    return true;
  }

  // Looking in the table is enough to find duplicates, because an accepted id is followed either
  // by its text, which stores it, or by a fault that ends the read.
  bool key(string_t& id) override {
    if (id.empty()) return Stop("an id is empty");
    if (table.contains(id)) return Stop(fmt::format("id \"{}\" appears twice", id));
    id_ = id;
    return true;
  }

  // The id can be moved out, since key() sets it again before the next text. Depth 0 means the
  // whole file is one bare string.
  bool string(string_t& text) override {
    if (depth_ == 0) return Stop("the file must hold one JSON object of id → text");
    table.emplace(std::move(id_), std::move(text));
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // The library's text starts with its own tag ("[json.exception.parse_error.101] ").
    std::string_view what = ex.what();
    if (const auto end = what.find("] "); what.starts_with('[') && end != std::string_view::npos)
      what.remove_prefix(end + 2);
    // The parser's message can quote bytes straight from the file, including broken UTF-8, so it
    // is cleaned before it joins the other texts.
    error = Utf8::Sanitized(what);
    return false;
  }

 private:
  // At depth 0 there is no id to name: a file holding just 42 or an array gets the message about
  // the whole file.
  bool NotAText(std::string_view kind) {
    if (depth_ == 0) return Stop("the file must hold one JSON object of id → text");
    return Stop(fmt::format("the text of \"{}\" is {}, not a string", id_, kind));
  }
  bool Stop(std::string text) {
    error = std::move(text);
    return false;
  }

  int depth_ = 0;
  std::string id_;
};

// An empty text counts as blank too. Only these four characters are blank, so a text holding just
// a no-break space passes as filled.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string FileName(std::string_view code) {
  return fmt::format("{}.json", code);
}

std::string Placeholder(int n) {
  return fmt::format("%{}", n);
}

// "A, B, C and 4 more": long lists stay on one readable line.
std::string ListSome(const std::vector<std::string>& items, std::size_t shown = 8) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < shown; ++i)
    text += (i == 0 ? "" : ", ") + items[i];
  if (items.size() > shown) text += fmt::format(" and {} more", items.size() - shown);
  return text;
}

// The full count is passed as the limit, so this list is never shortened: {1, 2} gives "%1, %2". A
// mismatch report needs every number to be useful.
std::string ListPlaceholders(const std::set<int>& numbers) {
  if (numbers.empty()) return "no placeholder";
  std::vector<std::string> names;
  for (int n : numbers) names.push_back(Placeholder(n));
  return ListSome(names, numbers.size());
}

}  // namespace

// The reader's own message is preferred; the general one only covers a failed parse that left no
// text.
Result<StringTable> LanguageSources::ParseTable(std::string_view json) {
  FlatTableReader reader;
  const bool ok = Json::sax_parse(json, &reader);
  if (!ok)
    return Result<StringTable>::Failure(reader.error.empty() ? "not valid JSON" : reader.error);
  return Result<StringTable>::Success(std::move(reader.table));
}

// The result is a set, so order and repetition do not matter: "%2 of %1" and "%1: %2, %1" both
// give {1, 2}. A percent sign without a digit right after it is ignored, as in "100%" or "5 % of".
std::set<int> LanguageSources::Placeholders(std::string_view text) {
  std::set<int> numbers;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t end = i + 1;
    int n = 0;
    // Six digits are far beyond any placeholder and cannot overflow.
    while (end < text.size() && end - i <= 6 && text[end] >= '0' && text[end] <= '9')
      n = n * 10 + (text[end++] - '0');
    // If end has not moved past i + 1, no digit followed, and n = 0 must not be taken for a real
    // "%0".
    if (end > i + 1) numbers.insert(n);
  }
  return numbers;
}

LanguageSources::Loaded LanguageSources::Load(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  Loaded loaded;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    loaded.problems.push_back(fmt::format("{}: not a folder", dir.string()));
    return loaded;
  }

  // A .json that is no language is most likely a misnamed language file; say so instead of
  // leaving it out silently.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string stem = entry.path().stem().string();
    bool known = false;
    for (auto code : kCodes) known = known || stem == code;
    if (!known)
      loaded.problems.push_back(
          fmt::format("{}: not one of the six languages (de, en, es, fr, pt, it)",
                      entry.path().filename().string()));
  }

  // Shares its index with kCodes and loaded.tables. It tells a file that parsed to an empty table
  // from one that could not be read, as both leave an empty table.
  std::array<bool, kCodes.size()> present{};
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    const fs::path path = dir / FileName(kCodes[i]);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      loaded.problems.push_back(fmt::format("{}: missing or unreadable", FileName(kCodes[i])));
      continue;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto table = ParseTable(text);
    if (!table.Ok()) {
      loaded.problems.push_back(fmt::format("{}: {}", FileName(kCodes[i]), table.error));
      continue;
    }
    loaded.tables[i] = std::move(table.value);
    present[i] = true;
  }
  CheckTogether(loaded, present);
  return loaded;
}

// Expects the table of each language marked present to be filled already; it adds to the problems
// and leaves the tables as they are.
void LanguageSources::CheckTogether(Loaded& loaded,
                                    const std::array<bool, kCodes.size()>& present) {
  // Every id any readable language has; each language must have all of them.
  std::map<std::string, std::vector<std::size_t>, std::less<>> owners;
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (!present[i]) continue;
    for (const auto& [id, text] : loaded.tables[i]) {
      // Languages are visited in kCodes order, so each list is ascending and its front is the
      // first language with the id. A blank text still counts as having the id and is reported as
      // empty, not as missing.
      owners[id].push_back(i);
      if (IsBlank(text))
        loaded.problems.push_back(
            fmt::format("{}: the text of \"{}\" is empty", FileName(kCodes[i]), id));
    }
  }
  const auto readable = static_cast<std::size_t>(std::count(present.begin(), present.end(), true));
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (!present[i]) continue;
    // The comparison is with the union of all ids, not with one main language. An id found only in
    // the third of three tables is reported as lacking in the first two.
    std::vector<std::string> missing;
    for (const auto& [id, languages] : owners)
      if (!loaded.tables[i].contains(id)) missing.push_back('"' + id + '"');
    if (!missing.empty())
      loaded.problems.push_back(fmt::format("{}: lacks {} id(s) that other languages have: {}",
                                            FileName(kCodes[i]), missing.size(),
                                            ListSome(missing)));
  }

  // Placeholders, compared with the first readable language that has the id.
  for (const auto& [id, languages] : owners) {
    // An id that only one language has offers nothing to compare.
    if (languages.size() < 2 || readable < 2) continue;
    const std::size_t ref = languages.front();
    // The find cannot miss, because owners lists only languages whose table has the id.
    const auto expected = Placeholders(loaded.tables[ref].find(id)->second);
    for (std::size_t k = 1; k < languages.size(); ++k) {
      const std::size_t i = languages[k];
      const auto used = Placeholders(loaded.tables[i].find(id)->second);
      // The reference is not assumed to be right: if it alone uses %1 and the others use %2, each
      // of the others is reported against it.
      if (used != expected)
        loaded.problems.push_back(fmt::format("{}: \"{}\" uses {} but {} uses {}",
                                              FileName(kCodes[i]), id, ListPlaceholders(used),
                                              FileName(kCodes[ref]), ListPlaceholders(expected)));
    }
  }
}

}  // namespace kst
