/*
 * Drives CachedBundleDownload through its outcomes: a fresh download, a cache hit, a wrong hash,
 * an HTTP error, an unusable name and an abort. Most tests use a real curl client against a local
 * test server and pump the client until the download is done. The request counts of that server
 * show whether the cache or the network was used. A last test swaps in a fake client to hold a
 * request at a chosen progress.
 */
#include "platform/bundle/CachedBundleDownload.h"

#include <gtest/gtest.h>

#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ContentHash.h"
#include "platform/bundle/DownloadCache.h"
#include "platform/core/Log.h"
#include "platform/net/CurlWebClient.h"
#include "platform/net/FakeWebClient.h"
#include "support/Pump.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace kst {
namespace {

using test::PumpUntilDone;
using test::TestHttpServer;

std::vector<std::uint8_t> RegionBundle() {
  BundleWriter w;
  w.Add("LOWRES_Sizilien", AssetKind::Scene, R"({"nodes": []})");
  w.Add("pad", AssetKind::Image, std::vector<std::uint8_t>(200000, 7));
  return w.Write();
}

// Copies by iterator range, so zero bytes in the bundle do not cut the route's body short.
std::string AsString(const std::vector<std::uint8_t>& v) {
  return {v.begin(), v.end()};
}

// Downloads are given client_ and the address of cache_, so both must outlive them; the tests hold
// downloads in locals, which go before the fixture does. hash_ is computed from bytes_ and has to
// stay declared after it.
class CachedBundleDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The log is shared between tests, and one of them counts the error lines, so each test starts
    // with an empty log.
    Log::Clear();
    server_.SetRoute("/Linux/loader_sizilien", {200, AsString(bytes_)});
  }
  void TearDown() override { Log::SetEcho(true); }

  // Sends the request before returning. A cache hit or a refused name is therefore already done
  // when the caller gets the object, while a real download still needs pumping.
  std::unique_ptr<CachedBundleDownload> Start(const std::string& name, const std::string& hash,
                                              const std::string& path) {
    auto d =
        std::make_unique<CachedBundleDownload>(client_, &cache_, server_.Url(path), name, hash);
    d->Send();
    return d;
  }

  test::TempDir dir_;
  DownloadCache cache_{dir_ / "cache"};
  TestHttpServer server_;
  CurlWebClient client_;
  std::vector<std::uint8_t> bytes_ = RegionBundle();
  std::string hash_ = ContentHash::Of(bytes_);
};

TEST_F(CachedBundleDownloadTest, DownloadsOnceThenServesFromTheCache) {
  auto first = Start("loader_sizilien", hash_, "/Linux/loader_sizilien");
  EXPECT_FALSE(first->IsDone());
  ASSERT_TRUE(PumpUntilDone(client_, *first));
  EXPECT_EQ(first->error(), "");
  EXPECT_FALSE(first->fromCache());
  // Progress ends at exactly 1, for failed requests as well as for good ones.
  EXPECT_EQ(first->progress(), 1.0f);
  ASSERT_NE(first->bundle(), nullptr);
  EXPECT_EQ(first->bundle()->AllScenePaths(), std::vector<std::string>{"LOWRES_Sizilien"});
  EXPECT_TRUE(cache_.Has("loader_sizilien", hash_));
  EXPECT_EQ(cache_.inUseCount(), 1);  // the handed-out bundle counts as in use
  EXPECT_EQ(server_.RequestCount("/Linux/loader_sizilien"), 1);

  auto second = Start("loader_sizilien", hash_, "/Linux/loader_sizilien");
  EXPECT_TRUE(second->IsDone());  // at once, without a frame
  EXPECT_TRUE(second->fromCache());
  EXPECT_EQ(second->progress(), 1.0f);
  ASSERT_NE(second->bundle(), nullptr);
  EXPECT_EQ(second->bundle()->Find("LOWRES_Sizilien")->text(), R"({"nodes": []})");
  // Still the single request of the first download, so the second one did not touch the network.
  EXPECT_EQ(server_.totalRequests(), 1);
  EXPECT_EQ(cache_.inUseCount(), 2);

  // The in-use count follows the life of the download objects. Clearing the cache is tried only
  // after both are gone and the count is back at 0.
  first.reset();
  second.reset();
  EXPECT_EQ(cache_.inUseCount(), 0);
  EXPECT_TRUE(cache_.Clear());
}

TEST_F(CachedBundleDownloadTest, WrongHashIsAnErrorAndNothingIsStored) {
  // Has the length of a real hash but the wrong value, so the content comparison is what fails.
  std::string expected(32, 'a');
  auto d = Start("loader_sizilien", expected, "/Linux/loader_sizilien");
  ASSERT_TRUE(PumpUntilDone(client_, *d));
  EXPECT_EQ(d->error(), "bundle loader_sizilien: content hash " + hash_ +
                            " differs from the expected " + expected);
  EXPECT_EQ(d->bundle(), nullptr);
  // Asks for the expected hash, under which a later start would look. Storing the bytes there
  // would serve wrong content from then on.
  EXPECT_FALSE(cache_.Has("loader_sizilien", expected));
  EXPECT_EQ(cache_.occupiedBytes(), 0u);
}

TEST_F(CachedBundleDownloadTest, HttpErrorsAndNonBundlesEndWithTheirText) {
  // No route is set for this path, so the server answers 404 and the status line becomes the error
  // text.
  auto missing = Start("loader_nowhere", hash_, "/Linux/loader_nowhere");
  ASSERT_TRUE(PumpUntilDone(client_, *missing));
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->progress(), 1.0f);
  EXPECT_EQ(missing->bundle(), nullptr);

  server_.SetRoute("/Linux/page", {200, "<html>not a bundle</html>"});
  // The empty hash skips the content check, so the page gets as far as the bundle reader, which
  // refuses it.
  auto page = Start("page", "", "/Linux/page");
  ASSERT_TRUE(PumpUntilDone(client_, *page));
  EXPECT_EQ(page->error(), "bundle page: not a bundle (bad magic)");
  EXPECT_EQ(cache_.occupiedBytes(), 0u);
}

TEST_F(CachedBundleDownloadTest, WithoutAHashNothingIsCheckedOrCached) {
  auto d = Start("loader_sizilien", "", "/Linux/loader_sizilien");
  ASSERT_TRUE(PumpUntilDone(client_, *d));
  EXPECT_EQ(d->error(), "");
  ASSERT_NE(d->bundle(), nullptr);
  EXPECT_EQ(cache_.occupiedBytes(), 0u);
  // The bundle is handed out without a cache entry behind it, so nothing counts as in use.
  EXPECT_EQ(cache_.inUseCount(), 0);
}

TEST_F(CachedBundleDownloadTest, HostileNameIsRefusedWithoutARequest) {
  // The bundle name becomes a directory inside the cache, and this one would climb out of it. The
  // URL itself is valid, so a request that was sent would show up in the server's count.
  auto d = Start("../../escape", hash_, "/Linux/loader_sizilien");
  EXPECT_TRUE(d->IsDone());
  EXPECT_EQ(d->error(), "\"../../escape\" is not a usable bundle name");
  EXPECT_EQ(Log::ErrorLines().size(), 1u);
  EXPECT_EQ(server_.totalRequests(), 0);
}

TEST_F(CachedBundleDownloadTest, DamagedCacheEntryIsFetchedAgain) {
  ASSERT_TRUE(cache_.Store("loader_sizilien", hash_, bytes_));
  // Entries are stored as name/hash below the cache directory. Cutting the file to 100 bytes
  // leaves it in place, so the download must notice the damage itself and fall back to the server.
  std::filesystem::resize_file(dir_ / "cache" / "loader_sizilien" / hash_, 100);
  auto d = Start("loader_sizilien", hash_, "/Linux/loader_sizilien");
  ASSERT_TRUE(PumpUntilDone(client_, *d));
  EXPECT_EQ(d->error(), "");
  EXPECT_FALSE(d->fromCache());
  EXPECT_EQ(server_.totalRequests(), 1);
  // The fetched bundle is stored again under the same key.
  EXPECT_TRUE(cache_.Has("loader_sizilien", hash_));
}

TEST(CachedBundleDownloadFake, ProgressFollowsTheRequestAndAbortEndsIt) {
  test::TempDir dir;
  DownloadCache cache(dir.path());
  FakeWebClient client;
  // Holds the response back until CompleteAll, which gives the test time to look at a request in
  // progress.
  client.SetAutoComplete(false);
  auto bytes = RegionBundle();
  client.Respond("http://content/Linux/b", bytes);
  CachedBundleDownload d(client, &cache, "http://content/Linux/b", "b", ContentHash::Of(bytes));
  EXPECT_FALSE(d.IsDone());
  d.Send();
  client.SetProgress("http://content/Linux/b", 0.4f);
  // The value set on the client comes through unchanged while the request is running.
  EXPECT_FLOAT_EQ(d.progress(), 0.4f);
  EXPECT_FALSE(d.IsDone());
  client.CompleteAll();
  EXPECT_TRUE(d.IsDone());
  EXPECT_EQ(d.error(), "");

  // No response is registered for this URL, so only the abort can finish the download.
  CachedBundleDownload aborted(client, &cache, "http://content/Linux/c", "c", std::string(32, 'c'));
  aborted.Send();
  aborted.Abort();
  EXPECT_TRUE(aborted.IsDone());
  EXPECT_EQ(aborted.error(), "Request aborted");
  // The abort must also release the request in the client, not just mark the download as done.
  EXPECT_EQ(client.inFlight(), 0u);
}

}  // namespace
}  // namespace kst
