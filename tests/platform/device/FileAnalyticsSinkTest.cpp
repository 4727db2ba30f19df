/*
 * Exercises a sink that appends each analytics event to a file as one line of JSON. Most tests
 * pass a fixed clock, so that output can be compared byte for byte; each works in a temporary
 * directory of its own. Failures to write show up only in the shared error log, which the fixture
 * empties first so that lines can be counted.
 */
#include "platform/device/FileAnalyticsSink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace kst::test {
namespace {

using namespace std::chrono;

// 2024-05-01 12:00:00.250 UTC.
system_clock::time_point FixedTime() {
  // Milliseconds since the Unix epoch; the last three digits, 250, become the ".250" in the
  // written times.
  return system_clock::time_point(milliseconds(1714564800250));
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileAnalyticsSinkTest : public ::testing::Test {
 protected:
  FileAnalyticsSinkTest() {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~FileAnalyticsSinkTest() override { Log::SetEcho(true); }
  TempDir temp;
};

TEST_F(FileAnalyticsSinkTest, AppendsOneJsonLinePerEventWithAndWithoutData) {
  const auto path = temp / "data" / "analytics.jsonl";
  {
    // An output stream doesn't create directories, so the parent is made first. The line written
    // here must survive, which shows that the sink appends rather than truncates.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "{\"name\":\"Earlier\"}\n";
  }
  FileAnalyticsSink sink(path.string(), true, FixedTime);
  sink.CustomEvent("SelectLanguage", nullptr);
  const AnalyticsSink::EventData data{{"TileScene", "loader_sizilien"}, {"A", "1"}};
  sink.CustomEvent("LoaderTiles", &data);
  // Missing data is written as null, not left out. The data keys come out sorted, "A" before
  // "TileScene", although they were given the other way round.
  EXPECT_EQ(ReadAll(path),
            "{\"name\":\"Earlier\"}\n"
            R"({"name":"SelectLanguage","data":null,"time":"2024-05-01T12:00:00.250Z"})"
            "\n"
            R"({"name":"LoaderTiles","data":{"A":"1","TileScene":"loader_sizilien"},)"
            R"("time":"2024-05-01T12:00:00.250Z"})"
            "\n");
  EXPECT_TRUE(Log::ErrorLines().empty());
}

TEST_F(FileAnalyticsSinkTest, MakesTheDirectoryAndTakesTheWallClockByDefault) {
  const auto path = temp / "a" / "b" / "events.jsonl";
  FileAnalyticsSink sink(path.string(), true);
  // The two readings enclose the moment at which the sink takes its own time.
  const auto before = system_clock::now();
  sink.CustomEvent("Platform", nullptr);
  const auto after = system_clock::now();
  const auto line = nlohmann::json::parse(ReadAll(path));
  EXPECT_EQ(line["name"], "Platform");
  // The times are ISO 8601 texts of one length, so they sort as the moments do.
  const auto timeOf = [](system_clock::time_point t) {
    return nlohmann::json::parse(FileAnalyticsSink::FormatLine("x", nullptr, t))["time"];
  };
  // Both bounds go through FormatLine and so have the same precision as the written time; "less or
  // equal" still holds when all fall in the same millisecond.
  EXPECT_LE(timeOf(before), line["time"]);
  EXPECT_LE(line["time"], timeOf(after));
}

TEST_F(FileAnalyticsSinkTest, ADisabledSinkWritesNothing) {
  const auto path = temp / "analytics.jsonl";
  FileAnalyticsSink sink(path.string(), false, FixedTime);
  EXPECT_FALSE(sink.enabled());
  sink.CustomEvent("SelectLanguage", nullptr);
  // While disabled, the sink doesn't even create an empty file.
  EXPECT_FALSE(std::filesystem::exists(path));
  sink.SetEnabled(true);
  sink.CustomEvent("SelectLanguage", nullptr);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(FileAnalyticsSinkTest, AnUnwritableFileIsReportedOnceUntilItWorksAgain) {
  // A directory where the file should be.
  const auto path = temp / "analytics.jsonl";
  // Opening a directory for writing fails for root too, whereas permission bits would not stop
  // root.
  std::filesystem::create_directories(path);
  FileAnalyticsSink sink(path.string(), true, FixedTime);
  sink.CustomEvent("One", nullptr);
  sink.CustomEvent("Two", nullptr);
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  // rfind(text, 0) == 0 tests for a prefix; the system's reason after the colon is left open.
  EXPECT_EQ(Log::ErrorLines()[0].rfind("Analytics: can't write " + path.string() + ": ", 0), 0u)
      << Log::ErrorLines()[0];
  std::filesystem::remove(path);
  // A successful write arms the report again: "One" logs a line, "Two" doesn't, "Three" succeeds,
  // and "Four" logs the second line.
  sink.CustomEvent("Three", nullptr);
  EXPECT_EQ(nlohmann::json::parse(ReadAll(path))["name"], "Three");
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  sink.CustomEvent("Four", nullptr);
  EXPECT_EQ(Log::ErrorLines().size(), 2u);
}

// A link or a FIFO planted at the file's name: the event is not written (one error line), the
// link's target is left alone, and a FIFO without a reader does not block the program.
TEST_F(FileAnalyticsSinkTest, APlantedLinkOrFifoIsNeitherFollowedNorWaitedFor) {
  const auto target = temp / "outside.txt";
  std::ofstream(target) << "not yours\n";
  const auto link = temp / "link.jsonl";
  std::filesystem::create_symlink(target, link);
  const auto fifo = temp / "fifo.jsonl";
  // Opening a FIFO for writing normally blocks until a reader opens it, so a plain open would hang
  // the test here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const auto& path : {link, fifo}) {
    Log::Clear();
    // A new sink and an empty log for each path, because a sink reports repeated failures only
    // once.
    FileAnalyticsSink sink(path.string(), true, FixedTime);
    sink.CustomEvent("One", nullptr);
    ASSERT_EQ(Log::ErrorLines().size(), 1u) << path;
    EXPECT_EQ(Log::ErrorLines()[0].rfind("Analytics: can't write " + path.string() + ": ", 0), 0u)
        << Log::ErrorLines()[0];
  }
  EXPECT_EQ(ReadAll(target), "not yours\n");
}

TEST_F(FileAnalyticsSinkTest, BytesThatAreNotUtf8AreReplacedNotRefused) {
  // The bytes c3 a9 are a valid "é" and must stay, while ff can't occur in UTF-8. By default
  // nlohmann's dump throws on such a byte, which would lose the event.
  const AnalyticsSink::EventData data{{"Name", "caf\xc3\xa9 \xff"}};
  const std::string line = FileAnalyticsSink::FormatLine("Bad\xfe", &data, FixedTime());
  const auto parsed = nlohmann::json::parse(line);
  // The bytes ef bf bd are U+FFFD, the replacement character; each bad byte here becomes one.
  EXPECT_EQ(parsed["name"], "Bad\xef\xbf\xbd");
  EXPECT_EQ(parsed["data"]["Name"], "caf\xc3\xa9 \xef\xbf\xbd");
}

TEST_F(FileAnalyticsSinkTest, TheBuildSettingsNameTheFileAndSwitchTheSink) {
  BuildSettings settings;
  settings.Set("DataDir", temp.path().string());
  // The ${DataDir} reference has to be resolved for the path to match below.
  settings.Set("AnalyticsFile", "${DataDir}/analytics.jsonl");
  settings.Set("AnalyticsEnabled", "false");
  auto sink = FileAnalyticsSink::FromBuildSettings(settings);
  EXPECT_EQ(sink->path(), (temp / "analytics.jsonl").string());
  EXPECT_FALSE(sink->enabled());
  settings.Set("AnalyticsEnabled", "true");
  // A second sink is built, since the setting is looked at through FromBuildSettings.
  EXPECT_TRUE(FileAnalyticsSink::FromBuildSettings(settings)->enabled());
}

}  // namespace
}  // namespace kst::test
