// kestrane-loka, run as the real executable on real files.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/crypto/DesCbc.h"
#include "platform/serial/EncryptedTable.h"
#include "platform/serial/LocalizationFixtures.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// German comes first, which makes it the reference the first test compares the other languages'
// ids with.
constexpr std::array<const char*, 6> kCodes = {"de", "en", "es", "fr", "pt", "it"};
// These two must equal the tool's built-in defaults: the tests build without options and then read
// the result with them. Each is eight characters long, one DES block.
constexpr const char* kDefaultKey = "QWMZRTPL";
constexpr const char* kDefaultIv = "40719263";

// The folder comes from a macro that the build has to define.
fs::path RealSources() {
  return fs::path(KST_SOURCE_CONTENT_DIR) / "localization";
}

// The output name for a language code, for example loka.de.crypt for "de".
std::string CryptName(const std::string& code) {
  return "loka." + code + ".crypt";
}

// Counts line ends, so a last line without one is not counted: "a\nb" gives 1.
std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Binary mode keeps the bytes as given, which the damaged cipher files need, and truncation lets a
// shorter text replace a longer one.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs the tool with a scratch folder of its own for each test. Tests that loop over cases share
// that folder between the cases and must clean up or overwrite what the last one left.
class LokaTool : public ::testing::Test {
 protected:
  test::ProcessRun Run(const std::vector<std::string>& args) {
    return test::ProcessRun::Of(KST_LOKA_EXE, args, scratch_.path());
  }

  // A small, valid set of sources: two texts per language, one with a placeholder.
  fs::path SmallSources() {
    const fs::path dir = scratch_ / "src";
    fs::create_directories(dir);
    // The elements are copied into std::string so that the + below joins texts; the array itself
    // holds plain character pointers.
    for (const std::string code : kCodes)
      WriteText(dir / (code + ".json"),
                Json{{"GREETING", code + " hello %1"}, {"PLAIN", code + " text"}}.dump());
    return dir;
  }

  // The one line a refused run must print: the tool's name, then the needles (the file, the
  // reason).
  void ExpectOneErrorLine(const test::ProcessRun& run, const std::vector<std::string>& needles) {
    // A refusal has status 1 and an empty stdout, so a caller that redirects the output never
    // takes an error for a table.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    // Searching backwards from position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(run.err.rfind("kestrane-loka: ", 0), 0u) << run.err;
    for (const auto& needle : needles)
      EXPECT_NE(run.err.find(needle), std::string::npos) << needle << " in " << run.err;
  }

  // Holds sources, outputs and settings files, and is also handed to each run of the tool.
  test::TempDir scratch_;
};

TEST_F(LokaTool, BuildsTheRealContentAndDumpGivesItBack) {
  const fs::path out = scratch_ / "out";
  const auto build = Run({"build", RealSources().string(), out.string()});
  ASSERT_EQ(build.status, 0) << build.err;

  // Stays null until the first language has been read, then keeps that language's table for the
  // others.
  Json reference;
  for (const std::string code : kCodes) {
    SCOPED_TRACE(code);
    const Json source = test::ReadJson(RealSources() / (code + ".json"));
    const auto dump = Run({"dump", (out / CryptName(code)).string()});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // Compared as parsed JSON, so spacing and the order of ids do not matter here.
    EXPECT_EQ(Json::parse(dump.out), source);

    // The program's reader sees the same table, with the key the program uses by default.
    const auto table =
        EncryptedTable::Read(test::ReadFileBytes(out / CryptName(code)), kDefaultKey, kDefaultIv);
    ASSERT_TRUE(table.Ok()) << table.error;
    EXPECT_EQ(table.value, test::ExpectedTable(source).value());
    for (const auto& [id, text] : table.value) EXPECT_FALSE(text.empty()) << id;

    if (reference.is_null()) reference = source;
    // Equal sizes together with every reference id being present mean that the two id sets are the
    // same; neither check would be enough alone.
    ASSERT_EQ(source.size(), reference.size());
    for (const auto& [id, text] : reference.items()) EXPECT_TRUE(source.contains(id)) << id;
  }
  // A floor on the real content, so that a set of empty or tiny sources cannot pass the
  // comparisons above.
  EXPECT_GT(reference.size(), 200u);

  // The same sources give the same bytes, so rebuilding changes nothing downstream.
  const fs::path again = scratch_ / "again";
  // A second folder is used so that both sets of files exist side by side for the comparison.
  ASSERT_EQ(Run({"build", RealSources().string(), again.string()}).status, 0);
  for (const std::string code : kCodes)
    EXPECT_EQ(test::ReadFileBytes(out / CryptName(code)),
              test::ReadFileBytes(again / CryptName(code)))
        << code;
}

// One way to spoil the small sources: apply changes the folder it is given, and message is a part
// of the error text the tool must then print.
struct SourceFault {
  const char* name;
  std::function<void(const fs::path& dir)> apply;
  const char* message;
};

// Replaces the language's whole file, so a row must repeat the ids it wants to keep.
void WriteSource(const fs::path& dir, const std::string& code, const std::string& text) {
  WriteText(dir / (code + ".json"), text);
}

// Each row starts from an intact set of sources and changes one file, so the other five languages
// stay valid. The rows keep the %1 of GREETING unless the placeholder is what they test, as
// otherwise a second problem would be reported.
const SourceFault kSourceFaults[] = {
    {"id missing in one language",
     [](const fs::path& d) { WriteSource(d, "fr", R"({"GREETING": "fr %1"})"); },
     R"(fr.json: lacks 1 id(s) that other languages have: "PLAIN")"},
    {"id only in one language",
     [](const fs::path& d) {
       // The extra id makes the five other languages incomplete, so the error is reported against
       // them; the row looks for the German one.
       WriteSource(d, "it", R"({"GREETING": "it %1", "PLAIN": "it", "EXTRA": "it"})");
     },
     R"(de.json: lacks 1 id(s) that other languages have: "EXTRA")"},
    {"empty text",
     [](const fs::path& d) { WriteSource(d, "es", R"({"GREETING": "es %1", "PLAIN": ""})"); },
     R"(es.json: the text of "PLAIN" is empty)"},
    {"blank text",
     [](const fs::path& d) { WriteSource(d, "pt", R"({"GREETING": "pt %1", "PLAIN": " \n\t"})"); },
     R"(pt.json: the text of "PLAIN" is empty)"},
    {"malformed JSON",
     [](const fs::path& d) { WriteSource(d, "de", R"({"GREETING": "de %1", "PLAIN": "x")"); },
     "de.json: parse error at line 1"},
    {"text that is a number",
     [](const fs::path& d) { WriteSource(d, "en", R"({"GREETING": "en %1", "PLAIN": 5})"); },
     R"(en.json: the text of "PLAIN" is a number, not a string)"},
    {"nested object",
     [](const fs::path& d) {
       // The message distinguishes kinds of value, here an object and in the row before a number.
       WriteSource(d, "en", R"({"GREETING": "en %1", "PLAIN": {"a": "b"}})");
     },
     R"(en.json: the text of "PLAIN" is an object, not a string)"},
    {"id twice",
     [](const fs::path& d) {
       // Written as text because a Json object holds each key once and could not express the
       // repetition.
       WriteSource(d, "en", R"({"GREETING": "en %1", "PLAIN": "a", "PLAIN": "b"})");
     },
     R"(en.json: id "PLAIN" appears twice)"},
    {"empty id", [](const fs::path& d) { WriteSource(d, "en", R"({"": "x"})"); },
     "en.json: an id is empty"},
    {"not an object", [](const fs::path& d) { WriteSource(d, "en", R"(["GREETING"])"); },
     "en.json: the file must hold one JSON object"},
    {"ill-formed UTF-8",
     [](const fs::path& d) {
       // The byte 0xff never occurs in UTF-8. An ordinary literal is needed here, since a raw one
       // would keep the escape as four characters.
       WriteSource(d, "en", "{\"GREETING\": \"en %1\", \"PLAIN\": \"\xff\"}");
     },
     "en.json: parse error"},
    {"placeholder dropped",
     [](const fs::path& d) { WriteSource(d, "it", R"({"GREETING": "ciao", "PLAIN": "it"})"); },
     R"(it.json: "GREETING" uses no placeholder but de.json uses %1)"},
    {"placeholder added",
     [](const fs::path& d) { WriteSource(d, "es", R"({"GREETING": "es %1 %2", "PLAIN": "es"})"); },
     R"(es.json: "GREETING" uses %1, %2 but de.json uses %1)"},
    {"language missing", [](const fs::path& d) { fs::remove(d / "pt.json"); },
     "pt.json: missing or unreadable"},
    {"language misnamed", [](const fs::path& d) { fs::rename(d / "pt.json", d / "br.json"); },
     "br.json: not one of the six languages"},
};

// Every fault goes through the same round: build intact sources, spoil them, build again into the
// same folder, and find the earlier output untouched.
TEST_F(LokaTool, RefusesSourcesThatDoNotFitAndKeepsTheFilesItBuiltBefore) {
  for (const auto& fault : kSourceFaults) {
    SCOPED_TRACE(fault.name);
    const fs::path src = SmallSources();
    const fs::path out = scratch_ / "out";
    ASSERT_EQ(Run({"build", src.string(), out.string()}).status, 0);
    // One language stands for the set. French is a useful choice because most rows spoil another
    // file, so a tool that wrote the good languages before noticing the bad one could be caught.
    const auto before = test::ReadFileBytes(out / CryptName("fr"));

    fault.apply(src);
    const auto run = Run({"build", src.string(), out.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(fault.message), std::string::npos) << run.err;
    // The tool must say that it wrote nothing, besides naming the fault.
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
    EXPECT_EQ(test::ReadFileBytes(out / CryptName("fr")), before);
    // Both folders go, since SmallSources only overwrites the six files: a leftover br.json from
    // the renaming row would make the next intact build fail.
    fs::remove_all(src);
    fs::remove_all(out);
  }
}

// The tool must collect the problems over all files instead of stopping at the first one.
TEST_F(LokaTool, ListsEveryProblemOfTheSourcesAtOnce) {
  const fs::path src = SmallSources();
  WriteSource(src, "fr", R"({"GREETING": "fr %1"})");
  // Two problems in one file: %2 where German uses %1, and an empty text. With the id missing from
  // French that makes the three counted below.
  WriteSource(src, "it", R"({"GREETING": "it %2", "PLAIN": ""})");
  const auto run = Run({"build", src.string(), (scratch_ / "out").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("fr.json: lacks"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(R"(it.json: the text of "PLAIN" is empty)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(R"(it.json: "GREETING" uses %2)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("refused (3 problem(s))"), std::string::npos) << run.err;
  // The output folder was never there before, so this shows that a refused build does not even
  // create it.
  EXPECT_FALSE(fs::exists(scratch_ / "out"));
}

// A language file whose stream is damaged under an intact cipher: decrypted, changed, encrypted
// again, so only the stream reader can notice.
std::vector<std::uint8_t> Reencrypted(
    const std::vector<std::uint8_t>& file,
    const std::function<void(std::vector<std::uint8_t>&)>& change) {
  // The default key and vector are used because the files to be damaged were built without
  // options.
  const DesCbc cipher(DesCbc::BlockFromText(kDefaultKey).value,
                      DesCbc::BlockFromText(kDefaultIv).value);
  auto plain = cipher.Decrypt(file).value;
  // The change works on the decrypted stream and may alter its length; encrypting afterwards pads
  // the new length to whole blocks.
  change(plain);
  return cipher.Encrypt(plain).value;
}

// One way to make a dump fail: damage edits the file's bytes in place, options are added to the
// command line, and message is a part of the one error line expected.
struct FileFault {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  std::vector<std::string> options;
  const char* message;
};

// The rows reach different layers. The key and vector rows leave the file alone. In CBC a wrong
// vector garbles only the first eight bytes, so the padding at the end still fits and the stream
// reader has to refuse. Cutting three bytes breaks the eight-byte block length, while cutting
// eight leaves whole blocks with the real padding gone.
const FileFault kFileFaults[] = {
    {"wrong key", [](auto&) {}, {"--key", "ABCDEFGH"}, "bad PKCS #7 padding"},
    {"wrong vector", [](auto&) {}, {"--iv", "00000000"}, ""},
    {"key text too short", [](auto&) {}, {"--key", "SHORT"}, "need 8 characters"},
    {"stream cut in half",
     [](auto& b) { b = Reencrypted(b, [](auto& p) { p.resize(p.size() / 2); }); },
     {},
     ""},
    {"record type that does not exist",
     [](auto& b) { b = Reencrypted(b, [](auto& p) { p[0xcd] = 0xdb; }); },
     {},
     ""},
    {"cut short", [](auto& b) { b.resize(b.size() - 3); }, {}, "DES"},
    {"last block missing", [](auto& b) { b.resize(b.size() - 8); }, {}, ""},
    {"empty file", [](auto& b) { b.clear(); }, {}, "DES"},
    {"not encrypted", [](auto& b) { b = test::ReadFixture("plain_small.nrbf"); }, {}, ""},
};

TEST_F(LokaTool, DumpGivesOneErrorLineForEveryDamagedFileOrWrongKey) {
  const fs::path out = scratch_ / "out";
  ASSERT_EQ(Run({"build", RealSources().string(), out.string()}).status, 0);
  const auto good = test::ReadFileBytes(out / CryptName("de"));
  // Makes sure there is enough file for the rows that cut bytes off its end.
  ASSERT_GT(good.size(), 200u);

  for (const auto& fault : kFileFaults) {
    SCOPED_TRACE(fault.name);
    // Works on a copy, so the damage of one row does not reach the next.
    auto bytes = good;
    fault.damage(bytes);
    const fs::path file = scratch_ / "damaged.crypt";
    WriteText(file, std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> args = {"dump", file.string()};
    args.insert(args.end(), fault.options.begin(), fault.options.end());
    const auto run = Run(args);
    // The line must name the file as it was given on the command line, followed by a colon.
    ExpectOneErrorLine(run, {file.string() + ": ", fault.message});
  }

  // A file that cannot be opened is reported in the same one-line form.
  ExpectOneErrorLine(Run({"dump", (scratch_ / "absent.crypt").string()}),
                     {"absent.crypt: cannot read the file"});
}

// The fixtures drive this test: each .crypt or .nrbf file is paired with a .json of the same base
// name, so a new pair is picked up without a change here.
TEST_F(LokaTool, DumpGivesTheExpectedTableOfEverySharedFixture) {
  int decoded = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(test::LocalizationFixtureDir())) {
    const fs::path path = entry.path();
    // Skips the .json partners and anything else in the folder.
    if (path.extension() != ".crypt" && path.extension() != ".nrbf") continue;
    SCOPED_TRACE(path.filename().string());
    fs::path jsonPath = path;
    jsonPath.replace_extension(".json");
    const Json expected = test::ReadJson(jsonPath);
    std::vector<std::string> args = {"dump", path.string()};
    // The .nrbf files hold the stream without encryption, so the tool must be told not to decrypt
    // them.
    if (path.extension() == ".nrbf") args.push_back("--plain");
    const auto run = Run(args);
    // The JSON decides the outcome: if it describes a table, the dump must equal it, otherwise the
    // tool must refuse the file.
    if (test::ExpectedTable(expected)) {
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(Json::parse(run.out), expected);
      ++decoded;
    } else {
      ExpectOneErrorLine(run, {path.string() + ": "});
      ++refused;
    }
  }
  // Without these floors an empty or wrongly set fixture folder would pass with no file looked at.
  EXPECT_GE(decoded, 3);
  EXPECT_GE(refused, 1);

  // The wrong-key fixture holds the small table under another key.
  const auto right = Run(
      {"dump", (test::LocalizationFixtureDir() / "wrongkey.crypt").string(), "--key", "ABCDEFGH"});
  ASSERT_EQ(right.status, 0) << right.err;
  EXPECT_EQ(Json::parse(right.out), test::ReadJson(test::LocalizationFixtureDir() / "small.json"));
}

TEST_F(LokaTool, DumpPrintsUtf8WithSortedIds) {
  const auto run = Run({"dump", (test::LocalizationFixtureDir() / "unicode.crypt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"de.umlaut\": \"Größe ändern"), std::string::npos) << run.out;
  const Json table = Json::parse(run.out);
  std::vector<std::string> ids;
  // The library's default object keeps its keys sorted, so the ids are gathered in ascending order
  // whatever order the tool printed.
  for (const auto& [id, text] : table.items()) ids.push_back(id);
  std::vector<std::size_t> positions;
  for (const auto& id : ids) positions.push_back(run.out.find("\"" + id + "\":"));
  // Ascending ids found at ascending positions mean that the output itself was sorted.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(positions.size(), ids.size());
}

TEST_F(LokaTool, KeyAndVectorComeFromTheOptionsOrTheSettingsFile) {
  const fs::path src = SmallSources();
  const fs::path file = scratch_ / "out" / CryptName("en");

  ASSERT_EQ(Run({"build", src.string(), (scratch_ / "out").string(), "--key", "ZXCVBNMA", "--iv",
                 "13572468"})
                .status,
            0);
  // The defaults must fail on this file, which shows that the build really used the given key and
  // vector.
  EXPECT_EQ(Run({"dump", file.string()}).status, 1);
  const auto given = Run({"dump", file.string(), "--key", "ZXCVBNMA", "--iv", "13572468"});
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(Json::parse(given.out)["GREETING"], "en hello %1");

  // A settings file in the program's form: comments, other settings, the two keys.
  const fs::path settings = scratch_ / "build-settings.json";
  // The comments make this more than plain JSON, so the tool has to read settings more leniently
  // than its language sources.
  WriteText(settings,
            "// settings of the build\n{\n  \"ProbeMarkerText\": \"x\",\n"
            "  // the language files\n  \"LokaKey1\": \"ZXCVBNMA\",\n"
            "  \"LokaKey2\": \"13572468\"\n}\n");
  EXPECT_EQ(Run({"dump", file.string(), "--settings", settings.string()}).status, 0);
  // --key overrides the settings file.
  EXPECT_EQ(
      Run({"dump", file.string(), "--settings", settings.string(), "--key", kDefaultKey}).status,
      1);

  // A settings file without the keys leaves the defaults.
  WriteText(settings, "{\"ProbeMarkerText\": \"x\"}");
  // Builds over the files of the other key, so the dump below can only succeed if the defaults
  // were used again.
  ASSERT_EQ(
      Run({"build", src.string(), (scratch_ / "out").string(), "--settings", settings.string()})
          .status,
      0);
  EXPECT_EQ(Run({"dump", file.string()}).status, 0);
}

TEST_F(LokaTool, RefusesSettingsFilesThatCannotGiveTheKey) {
  const fs::path src = SmallSources();
  // Two texts hold a setting of the wrong kind or one that points elsewhere; the other two are no
  // JSON object at all, one broken off and one an array.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"LokaKey1": 12345678})", "LokaKey1 is not a text"},
      {R"({"LokaKey2": "${Other}"})", "LokaKey2 refers to other settings"},
      {R"({"LokaKey1": )", "not a JSON object of settings"},
      {R"(["LokaKey1"])", "not a JSON object of settings"},
  };
  const fs::path settings = scratch_ / "settings.json";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteText(settings, c.text);
    const auto run =
        Run({"build", src.string(), (scratch_ / "out").string(), "--settings", settings.string()});
    // The error names the settings file and not the sources, which are valid here.
    ExpectOneErrorLine(run, {settings.string() + ": ", c.message});
    // No case may create the folder, so the check stays meaningful for each case in the loop.
    EXPECT_FALSE(fs::exists(scratch_ / "out"));
  }
  ExpectOneErrorLine(Run({"build", src.string(), (scratch_ / "out").string(), "--settings",
                          (scratch_ / "absent.json").string()}),
                     {"absent.json: cannot read the settings file"});
}

// A wrong command line ends with status 2 and the usage on stderr, apart from the status 1 of a
// run that was understood but failed. The folder and file names need not exist, as the arguments
// are refused for their form.
TEST_F(LokaTool, MalformedCommandLinesGetTheUsage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no command given"},
      {{"pack", "a"}, "unknown command \"pack\""},
      {{"build", "a"}, "build needs SRC_DIR and OUT_DIR"},
      {{"build", "a", "b", "c"}, "build needs SRC_DIR and OUT_DIR"},
      {{"dump"}, "dump needs one FILE"},
      {{"dump", "f", "--key"}, "--key needs a value"},
      {{"dump", "f", "--verbose"}, "unknown option \"--verbose\""},
      {{"build", "a", "b", "--plain"}, "--plain is an option of dump"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: kestrane-loka build"), std::string::npos) << run.err;
  }
  // Usage that was asked for is no error: it goes to stdout with status 0.
  const auto help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("kestrane-loka dump FILE"), std::string::npos);
}

}  // namespace
}  // namespace kst
