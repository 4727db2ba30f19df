/*
 * Exercises how web addresses reach a browser: which ones are accepted, how the process-wide
 * current browser is used, and how the desktop implementation starts opener programs. Acceptance
 * is checked on a recording browser, whose list of opened addresses is compared. The desktop tests
 * start real child processes, mostly a shell script that writes its arguments to a file, and
 * compare those files. Openers run in the background, so a test has to wait or poll before it
 * reads what they recorded. The log and the current browser are static state shared by the tests,
 * which is why the fixture resets them.
 */
#include "platform/device/Browser.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/RecordingBrowser.h"
#include "platform/device/XdgOpenBrowser.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace kst::test {
namespace {

class BrowserTest : public ::testing::Test {
 protected:
  // Tests count error lines exactly, so lines left by an earlier test have to go first.
  BrowserTest() {
    Log::SetEcho(false);
    Log::Clear();
  }
  // Tests register a browser that is a local of the test body. It is destroyed before this
  // destructor runs, so the pointer must be dropped here, before another test can reach it.
  ~BrowserTest() override {
    Browser::SetCurrent(nullptr);
    Log::SetEcho(true);
  }
};

struct AddressCase {
  const char* name;
  const char* address;
  // Expected result of both Open and IsWebAddress; true also means that no error may be logged.
  bool opened;
};

// The scheme is matched without regard to case, and a host must follow it: an end, a "/" or a "?"
// straight after "://" is refused. A space or line break leads to refusal even when the rest is
// well formed.
const AddressCase kAddresses[] = {
    {"HttpsAddress", "https://www.kestrane.example/en/", true},
    {"LocalHttpWithQuery", "http://localhost:8080/a?b=1#c", true},
    {"UpperCaseScheme", "HTTPS://WWW.KESTRANE.EXAMPLE/", true},
    {"ShellCharactersPassUnchanged", "https://example.test/a?b=$(touch${IFS}x);c|d", true},
    {"Ftp", "ftp://example.test/file", false},
    {"File", "file:///etc/passwd", false},
    {"JavaScript", "javascript:alert(1)", false},
    {"Mailto", "mailto:someone@example.test", false},
    {"HostMissing", "https://", false},
    {"HostEmptyBeforePath", "https:///path", false},
    {"HostMissingBeforeQuery", "http://?q", false},
    {"SpaceInHost", "https://exa mple.test/", false},
    {"NewLineInAddress", "https://example.test/\nsecond", false},
    {"LeadingSpace", " https://example.test/", false},
    {"OptionLike", "--help", false},
    {"Empty", "", false},
    {"NoScheme", "www.kestrane.example", false},
};

class BrowserAddress : public BrowserTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(BrowserAddress, OnlyWebAddressesAreHandedOver) {
  const AddressCase& c = GetParam();
  RecordingBrowser browser;
  EXPECT_EQ(browser.Open(c.address), c.opened);
  EXPECT_EQ(Browser::IsWebAddress(c.address), c.opened);
  if (c.opened) {
    // Exactly one entry, equal byte for byte: changing the case or escaping characters on the way
    // would fail here.
    EXPECT_EQ(browser.opened(), std::vector<std::string>{c.address});
    EXPECT_TRUE(Log::ErrorLines().empty());
  } else {
    EXPECT_TRUE(browser.opened().empty());
    // ASSERT rather than EXPECT, because the next checks read element 0.
    ASSERT_EQ(Log::ErrorLines().size(), 1u);
    EXPECT_NE(Log::ErrorLines()[0].find("only http and https addresses are opened"),
              std::string::npos);
    // The refused address shows in the line without its control characters.
    EXPECT_EQ(Log::ErrorLines()[0].find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserAddress, ::testing::ValuesIn(kAddresses), test::CaseName());

TEST_F(BrowserTest, OpenURLUsesTheCurrentBrowserAndReportsWhenThereIsNone) {
  // Relies on no browser being set at this point, which the fixture's destructor ensures after
  // each test of this group.
  EXPECT_FALSE(Browser::OpenURL("https://example.test/"));
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_EQ(Log::ErrorLines()[0], "Browser: no browser to open https://example.test/");
  RecordingBrowser browser;
  Browser::SetCurrent(&browser);
  EXPECT_TRUE(Browser::OpenURL("https://example.test/"));
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.test/"});
}

// A stand-in for xdg-open that writes how many arguments it got and each one on a line.
// An opener that writes its argument count and arguments, a line each, to a file of its own
// ("args.PID"): the program starts openers without waiting, so two may run at the same time.
std::string WriteRecordingOpener(const TempDir& temp) {
  // For one argument A the script writes "1\nA\n", since printf repeats its format for each
  // argument. The directory stands inside single quotes, so its path must not contain one; $$
  // stands outside them, so the shell replaces it with its process id. The stream is a temporary
  // that is closed at the end of its statement, so the text is complete before the script can be
  // run.
  const std::string script = (temp / "opener").string();
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '"
                        << (temp / "args.").string() << "'$$\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

// A file that can't be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What each opener run recorded, in no particular order.
std::multiset<std::string> RecordedRuns(const TempDir& temp) {
  // A multiset keeps equal entries, so an opener started twice with the same address would show as
  // two runs.
  std::multiset<std::string> runs;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
    if (entry.path().filename().string().starts_with("args.")) runs.insert(ReadAll(entry.path()));
  return runs;
}

TEST_F(BrowserTest, TheDesktopOpenerGetsTheAddressAsItsOneArgumentWithoutAShell) {
  TempDir temp;
  XdgOpenBrowser browser(WriteRecordingOpener(temp));
  // Run through a shell, the $(...) part would create a file named "pwned" and the ";" would split
  // the command. The recorded count of 1 shows that the address stayed whole.
  const std::string tricky = "https://example.test/a?b=$(touch${IFS}pwned)&c=`id`;d";
  EXPECT_TRUE(browser.Open(tricky));
  EXPECT_TRUE(browser.Open("https://example.test/second"));
  // Refused before an opener is started, so only two runs are expected below.
  EXPECT_FALSE(browser.Open("file:///etc/passwd"));
  // Must precede RecordedRuns, as the scripts may still be writing until then.
  EXPECT_TRUE(browser.WaitForChildren(20));
  EXPECT_EQ(browser.runningChildren(), 0u);
  EXPECT_EQ(RecordedRuns(temp), (std::multiset<std::string>{"1\n" + tricky + "\n",
                                                            "1\nhttps://example.test/second\n"}));
  // A shell would create the relative name in its working directory, so both likely places are
  // checked.
  EXPECT_FALSE(std::filesystem::exists(temp / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(BrowserTest, AMissingOpenerIsLogged) {
  XdgOpenBrowser browser("kestrane-no-such-opener");
  // A program that can't be started is known at once, so Open itself returns false. One that
  // starts and then fails is noticed only later, by polling.
  EXPECT_FALSE(browser.Open("https://example.test/"));
  ASSERT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_EQ(Log::ErrorLines()[0],
            "Browser: can't start kestrane-no-such-opener: No such file or directory");
  EXPECT_EQ(XdgOpenBrowser().program(), "xdg-open");
}

// The desktop's openers in turn: the first that starts takes the address; when none starts, the
// error log names them all.
TEST_F(BrowserTest, TheOpenersAreTriedInTurn) {
  TempDir temp;
  XdgOpenBrowser browser(
      std::vector<std::string>{"kestrane-no-such-opener", WriteRecordingOpener(temp)});
  EXPECT_TRUE(browser.Open("https://example.test/"));
  EXPECT_TRUE(browser.WaitForChildren(20));
  EXPECT_EQ(RecordedRuns(temp), (std::multiset<std::string>{"1\nhttps://example.test/\n"}));
  // The missing first opener leaves no error line, because a later one took the address.
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});

  XdgOpenBrowser none(
      std::vector<std::string>{"kestrane-no-such-opener", "kestrane-no-such-opener-either"});
  EXPECT_FALSE(none.Open("https://example.test/"));
  EXPECT_EQ(Log::ErrorLines(),
            std::vector<std::string>{"Browser: can't start kestrane-no-such-opener, "
                                     "kestrane-no-such-opener-either: No such file or directory"});
}

// Follows the browser's openers until none is running any more (bounded, so that a broken test
// cannot hang).
void FollowToTheEnd(XdgOpenBrowser& browser) {
  // Up to 2000 rounds of 10 ms, so about 20 seconds at the longest. The loop may also end at that
  // bound, so callers have to check the outcome themselves.
  for (int i = 0; i < 2000 && browser.following(); ++i) {
    browser.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// An opener that starts but ends in failure (xdg-open finding no browser) hands the address to
// the next one; when the last one fails too, the address is reported as not opened.
TEST_F(BrowserTest, AnOpenerThatEndsInFailureHandsThePageOn) {
  TempDir temp;
  // The standard program "false" starts normally and exits with a failure status, so Open returns
  // true and the script gets its turn only through Poll.
  XdgOpenBrowser browser(std::vector<std::string>{"false", WriteRecordingOpener(temp)});
  EXPECT_TRUE(browser.Open("https://example.test/"));
  FollowToTheEnd(browser);
  EXPECT_FALSE(browser.following());
  EXPECT_TRUE(browser.WaitForChildren(20));
  EXPECT_EQ(RecordedRuns(temp), (std::multiset<std::string>{"1\nhttps://example.test/\n"}));
  EXPECT_EQ(browser.TakeUnopened(), std::nullopt);
  EXPECT_EQ(Log::ErrorLines(), std::vector<std::string>{});

  XdgOpenBrowser failing(std::vector<std::string>{"false", "false"});
  EXPECT_TRUE(failing.Open("https://example.test/page"));
  EXPECT_EQ(failing.TakeUnopened(), std::nullopt) << "not known yet";
  FollowToTheEnd(failing);
  EXPECT_EQ(failing.TakeUnopened(), "https://example.test/page");
  // Taking the address also clears it, so one failure is reported to the caller once.
  EXPECT_EQ(failing.TakeUnopened(), std::nullopt);
  EXPECT_EQ(Log::ErrorLines(),
            std::vector<std::string>{
                "Browser: none of false, false could open https://example.test/page"});
}

TEST_F(BrowserTest, TheDesktopOpenersAreXdgOpenSensibleBrowserThenBrowser) {
  const char* saved = std::getenv("BROWSER");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string before = saved ? saved : "";
  ::setenv("BROWSER", "firefox:w3m %s:xdg-open::lynx", 1);
  // BROWSER is split at ":". Of its five entries, "w3m %s", the repeated xdg-open and the empty
  // one are left out, so firefox and lynx follow the two fixed openers.
  EXPECT_EQ(XdgOpenBrowser::DesktopOpeners(),
            (std::vector<std::string>{"xdg-open", "sensible-browser", "firefox", "lynx"}));
  ::unsetenv("BROWSER");
  // An opener passed in takes the place of xdg-open at the head of the list.
  EXPECT_EQ(XdgOpenBrowser::DesktopOpeners("my-opener"),
            (std::vector<std::string>{"my-opener", "sensible-browser"}));
  // If BROWSER was unset before, the unsetenv above has already restored that state.
  if (saved) ::setenv("BROWSER", before.c_str(), 1);
}

}  // namespace
}  // namespace kst::test
