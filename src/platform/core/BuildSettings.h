#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kst {

// Settings of the build: addresses, keys, pages, the fallback position, the capture directory.
// Each is a key with a text value. The defaults come from content/build-settings.json; the
// command line overrides them with --set Key=Value. A value may name other settings as ${Key}
// (the program sets a few such keys itself, like the content directory), expanded when read.
//
// The typed getters fall back to the given value, with an error-log line, when the setting is
// missing or its text is not of the type.
class BuildSettings {
 public:
  // The settings the program uses; tests make their own.
  static BuildSettings& Global();

  // Reads a JSON object of key → value (strings, numbers and booleans; numbers and booleans are
  // kept as their JSON text). Bad data is logged and leaves the settings read so far.
  bool LoadFile(const std::string& path);
  bool LoadJson(std::string_view text, std::string_view sourceName);
  void Set(std::string key, std::string value);
  // "Key=Value" as given to --set; false (logged) when there is no key.
  bool ApplyOverride(std::string_view assignment);

  bool Has(std::string_view key) const;
  // The raw text, without expanding ${Key}.
  const std::string* Raw(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  int GetInt(std::string_view key, int fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  // true/false, 1/0, yes/no, on/off (any case).
  bool GetBool(std::string_view key, bool fallback) const;
  // Any text with ${Key} expanded as the getters expand values (a name that is no setting
  // expands to nothing, with an error-log line).
  std::string Expand(std::string_view text) const { return Expand(text, 0); }

  const std::map<std::string, std::string, std::less<>>& values() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  std::string Expand(std::string_view text, int depth) const;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace kst
