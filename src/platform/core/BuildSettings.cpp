/*
 * Keeps settings as text in a map and turns them into typed values on demand. Loading a file hands
 * its text to the JSON reader, and both that and the overrides store through Set, where the last
 * value for a key wins, so overrides must be applied after the file. Nothing is expanded or parsed
 * while storing: a getter looks up the raw text, expands its references and converts the result on
 * each call. A reference may therefore name a key that is set later.
 */
#include "platform/core/BuildSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace kst {
namespace {

// ${A} may name ${B} and so on; a loop of names stops here.
constexpr int kMaxExpansionDepth = 8;

// The text must be in lower case, because GetBool compares it with the lowered setting.
struct BoolWord {
  std::string_view text;
  bool value;
};
constexpr std::array<BoolWord, 8> kBoolWords = {{{"true", true},
                                                 {"false", false},
                                                 {"1", true},
                                                 {"0", false},
                                                 {"yes", true},
                                                 {"no", false},
                                                 {"on", true},
                                                 {"off", false}}};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

void Missing(std::string_view key) {
  Log::Error("Build setting " + std::string(key) + " is missing; using the default");
}

// The getters pass the expanded text as value, so the log shows what was really parsed.
void BadValue(std::string_view key, std::string_view value, std::string_view expected) {
  Log::Error("Build setting " + std::string(key) + " = \"" + std::string(value) + "\" is not " +
             std::string(expected) + "; using the default");
}

// The whole text must be the number (no blanks, no trailing characters).
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  // Also protects the look at the first character below.
  if (text.empty()) return false;
  const char* begin = text.data();
  if (*begin == '+') ++begin;  // from_chars does not take a plus sign
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  // "12px" stops at the p, so ptr is not the end; a number too large for T sets ec. Both are
  // refused.
  return ec == std::errc() && ptr == end;
}

}  // namespace

BuildSettings& BuildSettings::Global() {
  static BuildSettings settings;
  return settings;
}

bool BuildSettings::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Build settings: can't read " + path);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadJson(text.str(), path);
}

bool BuildSettings::LoadJson(std::string_view text, std::string_view sourceName) {
  const std::string source(sourceName);
  nlohmann::json doc;
  try {
    // The last two arguments make bad JSON throw, which the catch below turns into a log line, and
    // allow comments in the text.
    doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("Build settings " + source + ": not valid JSON: " + e.what());
    return false;
  }
  if (!doc.is_object()) {
    Log::Error("Build settings " + source + ": expected an object of key → value");
    return false;
  }
  // A bad entry, such as a null or a nested array, is logged and skipped. The others are still
  // stored, and the result is false.
  bool ok = true;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    if (v.is_string()) {
      Set(it.key(), v.get<std::string>());
    } else if (v.is_number() || v.is_boolean()) {
      // true is stored as "true" and 12 as "12", which the getters can parse back.
      Set(it.key(), v.dump());
    } else {
      Log::Error("Build settings " + source + ": " + it.key() +
                 " must be a string, a number or a boolean");
      ok = false;
    }
  }
  return ok;
}

void BuildSettings::Set(std::string key, std::string value) {
  values_[std::move(key)] = std::move(value);
}

bool BuildSettings::ApplyOverride(std::string_view assignment) {
  // The first equals sign splits, so "Key=a=b" gives the value "a=b". "Key=" stores an empty text,
  // and the key then counts as present.
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    Log::Error("Build settings: \"" + std::string(assignment) + "\" is not Key=Value");
    return false;
  }
  Set(std::string(assignment.substr(0, eq)), std::string(assignment.substr(eq + 1)));
  return true;
}

bool BuildSettings::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

// The pointer leads into the map: a later Set of the same key changes the text behind it, and
// Clear makes it invalid.
const std::string* BuildSettings::Raw(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Copies plain text and replaces each reference by its own expansion: with B = "1", "x${B}y"
// becomes "x1y".
std::string BuildSettings::Expand(std::string_view text, int depth) const {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find("${", pos);
    // Without an opening, close is npos as well, so the one test below covers both a missing
    // opening and a missing closing brace; the rest is then copied as it stands.
    const size_t close = open == std::string_view::npos ? open : text.find('}', open + 2);
    if (close == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    const std::string_view name = text.substr(open + 2, close - open - 2);
    const std::string* value = Raw(name);
    if (!value) {
      Log::Error("Build settings: ${" + std::string(name) + "} names no setting");
    } else if (depth >= kMaxExpansionDepth) {
      // The reference is dropped at this depth. A = "${A}" goes down eight levels, logs once and
      // yields an empty text.
      Log::Error("Build settings: ${" + std::string(name) + "} expands into itself");
    } else {
      out += Expand(*value, depth + 1);
    }
    // The scan goes on in the source text, not in what was inserted, so a "${" formed by joining
    // pieces is not expanded.
    pos = close + 1;
  }
  return out;
}

// The fallback is returned as given, without expanding references in it.
std::string BuildSettings::GetString(std::string_view key, std::string_view fallback) const {
  const std::string* raw = Raw(key);
  if (!raw) {
    Missing(key);
    return std::string(fallback);
  }
  return Expand(*raw, 0);
}

int BuildSettings::GetInt(std::string_view key, int fallback) const {
  // Checked first because GetString would log a missing key and return an empty text, which would
  // then be logged again as a bad value.
  if (!Has(key)) {
    Missing(key);
    return fallback;
  }
  const std::string text = GetString(key);
  int v = 0;
  if (ParseNumber(text, v)) return v;
  BadValue(key, text, "a whole number");
  return fallback;
}

float BuildSettings::GetFloat(std::string_view key, float fallback) const {
  if (!Has(key)) {
    Missing(key);
    return fallback;
  }
  const std::string text = GetString(key);
  float v = 0;
  // from_chars accepts "inf" and "nan" for floats, hence the extra test.
  if (ParseNumber(text, v) && std::isfinite(v)) return v;
  BadValue(key, text, "a number");
  return fallback;
}

bool BuildSettings::GetBool(std::string_view key, bool fallback) const {
  if (!Has(key)) {
    Missing(key);
    return fallback;
  }
  const std::string text = GetString(key);
  const std::string lower = Lower(text);
  // The whole text must match a word, so "yes" followed by a blank is refused.
  for (const BoolWord& w : kBoolWords)
    if (lower == w.text) return w.value;
  BadValue(key, text, "true or false");
  return fallback;
}

}  // namespace kst
