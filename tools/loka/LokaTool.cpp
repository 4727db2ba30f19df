/*
 * Carries out the two commands of the language file tool, from the argument list to the exit code.
 * Run has Parse fill an Options, which Build or Dump then reads, and both first settle the key and
 * vector through ResolveKeys. Build goes from source texts to checked tables to encrypted bytes to
 * files, while Dump decodes one file and prints it as JSON. Parse and ResolveKeys return a problem
 * text, empty on success, which their callers turn into an error line and a non-zero exit code.
 */
#include "tools/loka/LokaTool.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/serial/EncryptedTable.h"
#include "platform/serial/NrbfReader.h"
#include "tools/loka/LanguageSources.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::string_view kUsageText =
    "usage: kestrane-loka build SRC_DIR OUT_DIR [--key K --iv V] [--settings FILE]\n"
    "       kestrane-loka dump FILE [--key K --iv V] [--settings FILE] [--plain]\n";

// A file that cannot be opened gives nothing, while an empty file gives an empty vector. The
// stream buffer iterators copy every byte, where formatted input would skip whitespace.
std::optional<std::vector<std::uint8_t>> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
}

// Error texts of outside data may hold line breaks; the tool promises one line per error.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

std::string FileNameOf(std::string_view code) {
  return fmt::format("loka.{}.crypt", code);
}

}  // namespace

int LokaTool::Run(std::span<const std::string> args) {
  Options options;
  // Help is looked for before Parse, which would take it for an unknown command. It goes to the
  // output stream with exit code 0, while the usage text after a mistake goes to the error stream.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out_ << kUsageText;
    return kOk;
  }
  if (const std::string problem = Parse(args, options); !problem.empty()) return Usage(problem);
  // Parse lets only "build" and "dump" through, so whatever is not "build" here is "dump".
  return options.command == "build" ? Build(options) : Dump(options);
}

std::string LokaTool::Parse(std::span<const std::string> args, Options& options) {
  if (args.empty()) return "no command given";
  options.command = args[0];
  if (options.command != "build" && options.command != "dump")
    return fmt::format("unknown command \"{}\"", OneLine(options.command));

  // Pairs each option that takes a value with the field it fills, so the loop below treats them
  // alike.
  const std::array<std::pair<std::string_view, std::optional<std::string>*>, 3> valueOptions = {{
      {"--key", &options.key},
      {"--iv", &options.iv},
      {"--settings", &options.settings},
  }};
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto valueOption = std::find_if(valueOptions.begin(), valueOptions.end(),
                                          [&](const auto& option) { return arg == option.first; });
    if (valueOption != valueOptions.end()) {
      // The next argument is the value whatever it looks like: "--key --plain" sets the key to
      // "--plain". A repeated option keeps its last value.
      if (i + 1 >= args.size()) return fmt::format("{} needs a value", arg);
      *valueOption->second = args[++i];
    } else if (arg == "--plain") {
      options.plain = true;
    } else if (arg.starts_with("--")) {
      return fmt::format("unknown option \"{}\"", OneLine(arg));
    } else {
      options.positional.push_back(arg);
    }
  }

  // The positional arguments are counted after the loop because options may stand before, between
  // or after them.
  const bool build = options.command == "build";
  if (build && options.positional.size() != 2) return "build needs SRC_DIR and OUT_DIR";
  if (!build && options.positional.size() != 1) return "dump needs one FILE";
  if (build && options.plain) return "--plain is an option of dump";
  return {};
}

// Three layers, each written over the one before: defaults, settings file, command line. The file
// is read even when both --key and --iv are given, so an unusable one is refused then too. After a
// problem the two texts may be half settled and must not be used.
std::string LokaTool::ResolveKeys(const Options& options, std::string& key, std::string& iv) {
  key = kDefaultKey;
  iv = kDefaultIv;
  if (options.settings) {
    const std::string& path = *options.settings;
    const auto bytes = ReadBytes(path);
    if (!bytes) return fmt::format("{}: cannot read the settings file", path);
    // With exceptions off, a syntax error yields a discarded value, which the check below turns
    // into a problem text.
    const Json doc = Json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false,
                                 /*ignore_comments=*/true);
    if (doc.is_discarded() || !doc.is_object())
      return fmt::format("{}: not a JSON object of settings", path);
    for (auto [name, target] : {std::pair{"LokaKey1", &key}, std::pair{"LokaKey2", &iv}}) {
      const auto it = doc.find(name);
      if (it == doc.end()) continue;  // the setting keeps its default
      if (!it->is_string()) return fmt::format("{}: {} is not a text", path, name);
      const auto& value = it->get_ref<const std::string&>();
      // The files' key must be the text itself: a value built from other settings ("${Key}")
      // would depend on the program's expansion at run time.
      if (value.find("${") != std::string::npos)
        return fmt::format("{}: {} refers to other settings; give the key itself", path, name);
      *target = value;
    }
  }
  if (options.key) key = *options.key;
  if (options.iv) iv = *options.iv;
  return {};
}

int LokaTool::Build(const Options& options) {
  std::string key, iv;
  if (const std::string problem = ResolveKeys(options, key, iv); !problem.empty())
    return Refuse(problem);
  const fs::path sourceDir = options.positional[0];
  const fs::path outDir = options.positional[1];

  const auto loaded = LanguageSources::Load(sourceDir);
  if (!loaded.problems.empty()) {
    for (const auto& problem : loaded.problems)
      Error(fmt::format("{}: {}", sourceDir.string(), OneLine(problem)));
    return Refuse(fmt::format("{}: refused ({} problem(s)), nothing written", sourceDir.string(),
                              loaded.problems.size()));
  }

  // Encrypt all six before writing any, so that a bad key leaves the old files in place.
  std::array<std::vector<std::uint8_t>, LanguageSources::kCodes.size()> files;
  // One index serves the tables, the files and kCodes, so table 0 ends up in loka.de.crypt.
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto bytes = EncryptedTable::Write(loaded.tables[i], key, iv);
    if (!bytes.Ok())
      return Refuse(fmt::format("cannot encrypt the language files: {}", bytes.error));
    files[i] = std::move(bytes.value);
  }

  std::error_code ec;
  // A folder that already exists is no error here.
  fs::create_directories(outDir, ec);
  if (ec)
    return Refuse(fmt::format("{}: cannot create the folder: {}", outDir.string(), ec.message()));
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!WriteFile(outDir / FileNameOf(LanguageSources::kCodes[i]), files[i])) return kRefused;

  // Load demands the same ids in every language, so the size of the first table stands for all of
  // them.
  out_ << fmt::format("wrote {} language files of {} texts each to {}\n", files.size(),
                      loaded.tables[0].size(), outDir.string());
  return kOk;
}

int LokaTool::Dump(const Options& options) {
  std::string key, iv;
  if (const std::string problem = ResolveKeys(options, key, iv); !problem.empty())
    return Refuse(problem);
  const std::string& path = options.positional[0];
  const auto bytes = ReadBytes(path);
  if (!bytes) return Refuse(fmt::format("{}: cannot read the file", path));

  // The keys were resolved for --plain as well, so a bad settings file is refused even though the
  // plain reader needs no key.
  const auto table =
      options.plain ? NrbfReader::ReadStringTable(*bytes) : EncryptedTable::Read(*bytes, key, iv);
  if (!table.Ok()) return Refuse(fmt::format("{}: {}", path, OneLine(table.error)));

  // A JSON object of this library keeps its members sorted by key, so the output order does not
  // depend on the table's.
  Json doc = Json::object();
  for (const auto& [id, text] : table.value) doc[id] = text;
  // The reader repairs ill-formed UTF-8, so "replace" only guards the output against surprises.
  out_ << doc.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace) << '\n';
  return kOk;
}

bool LokaTool::WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  // Written beside the target and renamed over it, so a reader never sees half a file.
  fs::path partial = path;
  // For example "loka.de.crypt.partial": the same folder as the target, so the rename need not
  // cross file systems.
  partial += ".partial";
  {
    // Truncating clears a partial file left by an interrupted run. The enclosing block closes the
    // stream before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors such as a full disk before the target is touched; a failed
    // open shows here too.
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(partial, ignored);
      Error(fmt::format("{}: cannot write the file", partial.string()));
      return false;
    }
  }
  std::error_code ec;
  // Takes the place of an existing target. On failure the partial file is removed.
  fs::rename(partial, path, ec);
  if (ec) {
    fs::remove(partial, ec);
    Error(fmt::format("{}: cannot replace the file", path.string()));
    return false;
  }
  return true;
}

// For malformed command lines: prints the usage text and gives exit code 2, where Refuse gives 1
// without it.
int LokaTool::Usage(std::string_view problem) {
  Error(problem);
  err_ << kUsageText;
  return kUsage;
}

int LokaTool::Refuse(std::string_view line) {
  Error(line);
  return kRefused;
}

void LokaTool::Error(std::string_view line) {
  err_ << "kestrane-loka: " << line << '\n';
}

}  // namespace kst
