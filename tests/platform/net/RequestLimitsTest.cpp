// Responses of a hostile server and special files behind file:// addresses, against a request's
// own bounds: each ends with an error and keeps no more than its byte bound, however the bytes
// come (dripping, without end, expanding from a compressed bomb, behind a false length), and a
// FIFO or a device is refused before anything opens it for reading.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/net/CurlWebClient.h"
#include "support/CaseName.h"
#include "support/Pump.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace kst {
namespace {

using test::PumpUntilDone;
using test::TestHttpServer;

constexpr std::uint64_t kBound = 1 << 20;

// size zero bytes, gzip-compressed (a few kilobytes for megabytes).
std::string GzipOfZeros(size_t size) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  for (size_t left = size;;) {
    const size_t now = std::min(left, zeros.size());
    left -= now;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(now);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      result = deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
    if (result == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

struct HostileResponse {
  const char* name;
  TestHttpServer::Route route;
  WebRequest::Limits limits;
  const char* error;
};

void PrintTo(const HostileResponse& h, std::ostream* os) {
  *os << h.name;
}

class HostileResponseTest : public ::testing::TestWithParam<HostileResponse> {};

TEST_P(HostileResponseTest, EndsWithAnErrorWithinItsBounds) {
  const HostileResponse& h = GetParam();
  TestHttpServer server;
  server.SetRoute("/page", h.route);
  CurlWebClient client;
  auto request = client.Get(server.Url("/page"));
  request->SetLimits(h.limits);
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), h.error);
  EXPECT_TRUE(request->data().empty()) << request->data().size() << " bytes kept";
}

using B = TestHttpServer::Behaviour;
INSTANTIATE_TEST_SUITE_P(
    Server, HostileResponseTest,
    ::testing::Values(
        // A byte every 200 ms passes the client's low-speed check (1 byte/s) for ever.
        HostileResponse{"DripsABytePerPause",
                        {200, std::string(4096, 'x'), B::Drip},
                        {0, 1.0},
                        "Request timeout"},
        HostileResponse{"SendsWithoutEnd",
                        {200, std::string(65536, 'x'), B::Endless},
                        {kBound, 0},
                        "Response too large"},
        HostileResponse{"DeclaresMoreThanTheBound",
                        {200, std::string(kBound + 1, 'x'), B::Stall, kBound / 2},
                        {kBound, 0},
                        "Response too large"},
        HostileResponse{"SendsACompressedBomb",
                        {200, GzipOfZeros(64 << 20), B::Normal, std::nullopt, "gzip"},
                        {kBound, 0},
                        "Response too large"}),
    test::CaseName());

// What stands at the name a file:// address points to.
struct LocalFile {
  const char* name;
  std::function<void(const std::filesystem::path&)> plant;
  const char* error;
};

void PrintTo(const LocalFile& l, std::ostream* os) {
  *os << l.name;
}

class LocalFileTest : public ::testing::TestWithParam<LocalFile> {};

TEST_P(LocalFileTest, IsRefusedBeforeItIsRead) {
  test::TempDir dir;
  const auto path = dir / "name with blank %";
  GetParam().plant(path);
  CurlWebClient client;
  char* escaped = curl_easy_escape(nullptr, path.filename().c_str(), 0);
  auto request = client.Get("file://" + dir.path().string() + "/" + escaped);
  curl_free(escaped);
  request->SetLimits({kBound, 1.0});
  request->Send();
  // Refused at once, before libcurl would open (and wait on) the file.
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->error(), GetParam().error);
  EXPECT_EQ(client.inFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LocalFileTest,
    ::testing::Values(
        LocalFile{"Fifo", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                  "Cannot read file: not a regular file"},
        LocalFile{"LinkToTheZeroDevice",
                  [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
                  "Cannot read file: not a regular file"},
        LocalFile{"Directory", [](const auto& p) { std::filesystem::create_directory(p); },
                  "Cannot read file: not a regular file"},
        LocalFile{"SparseFileOverTheBound",
                  [](const auto& p) {
                    std::ofstream(p) << "x";
                    std::filesystem::resize_file(p, std::uintmax_t{4} << 30);
                  },
                  "Response too large"},
        LocalFile{"Missing", [](const auto&) {}, "Cannot read file"}),
    test::CaseName());

TEST(LocalFile, ARegularFileWithinTheBoundIsRead) {
  test::TempDir dir;
  std::ofstream(dir / "name with blank %") << "content";
  CurlWebClient client;
  auto request = client.Get("file://" + dir.path().string() + "/name%20with%20blank%20%25");
  request->SetLimits({kBound, 1.0});
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "content");
}

}  // namespace
}  // namespace kst
