#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kst {

// kestrane-loka: builds the six encrypted language files from their sources and prints what a
// language file holds.
//
//   build SRC_DIR OUT_DIR [--key K --iv V] [--settings FILE]
//       Reads SRC_DIR/de.json … it.json (see LanguageSources), refuses them with one line per
//       problem when they do not fit together, else writes OUT_DIR/loka.de.crypt … loka.it.crypt.
//       Nothing is written unless all six files can be.
//   dump FILE [--key K --iv V] [--settings FILE] [--plain]
//       Prints the table of a language file as JSON (UTF-8, ids sorted), or one error line.
//       --plain reads an unencrypted object stream.
//
// The key and vector are 8-character texts whose ASCII codes are the DES key and vector bytes.
// They default to the values the program's settings LokaKey1 and LokaKey2 have by default;
// --settings takes them from a build-settings file (a JSON object, comments allowed) and --key,
// --iv override both.
class LokaTool {
 public:
  static constexpr int kOk = 0;
  static constexpr int kRefused = 1;  // bad data: sources, language file, key, settings file
  static constexpr int kUsage = 2;    // a malformed command line

  static constexpr std::string_view kDefaultKey = "QWMZRTPL";
  static constexpr std::string_view kDefaultIv = "40719263";

  LokaTool(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // args excludes the program name.
  int Run(std::span<const std::string> args);

 private:
  struct Options {
    std::string command;
    std::vector<std::string> positional;
    std::optional<std::string> key, iv, settings;
    bool plain = false;
  };

  int Build(const Options& options);
  int Dump(const Options& options);

  // Fills `options` from the arguments; the problem when they are malformed, else empty.
  static std::string Parse(std::span<const std::string> args, Options& options);
  // The key and vector texts the options select; the problem when the settings file cannot
  // give them, else empty.
  static std::string ResolveKeys(const Options& options, std::string& key, std::string& iv);
  bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

  int Usage(std::string_view problem);
  int Refuse(std::string_view line);
  void Error(std::string_view line);

  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace kst
