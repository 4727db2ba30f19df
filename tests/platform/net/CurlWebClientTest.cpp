/*
 * Runs CurlWebClient against a TestHttpServer, temporary files and unusable addresses, and checks
 * how each request ends. A test gets a request from the client, calls Send and then pumps the
 * client until the request is done or some condition holds. The outcome is read from the request
 * itself: an empty error text means success, any other text names the failure. Several tests cut a
 * transfer short on purpose, by abort, destruction, timeout, size bound or loss of the server or
 * client, and check that the request still comes to a defined end.
 */
#include "platform/net/CurlWebClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "support/Pump.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace kst {
namespace {

using test::PumpUntil;
using test::PumpUntilDone;
using test::TestHttpServer;

// The fixed seed gives the same bytes on each run, so a failure can be repeated. As the bytes
// vary, a lost, doubled or misplaced piece of a body shows up when it is compared.
std::string RandomBytes(size_t n, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

std::string AsString(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// Every progress value seen while pumping, to check that it only grows and stays in range.
std::vector<float> PumpRecordingProgress(WebClient& client, const WebRequest& request) {
  std::vector<float> seen;
  // The condition doubles as a probe: each time it is asked whether to stop, it first records the
  // progress.
  PumpUntil(client, [&] {
    seen.push_back(request.progress());
    return request.IsDone();
  });
  // This last reading takes in the final value and makes sure the list is not empty, since the
  // caller uses front() and back().
  seen.push_back(request.progress());
  return seen;
}

// A port on 127.0.0.1 where nobody listens: bound once to learn a free number, then released.
std::uint16_t ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero initialisation leaves the port at 0, which asks bind to pick a free one; getsockname then
  // tells which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname reads this as the size of the buffer before it writes the size of the address
  // there, so it must be set beforehand.
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port is stored in network byte order and must be converted before it is printed into an
  // address.
  return ntohs(address.sin_port);
}

TEST(CurlWebClient, HttpDownloadDeliversBodyAndProgressGrowsToOne) {
  TestHttpServer server;
  // 3 MiB is far more than libcurl hands over in one piece, so progress has many steps to be
  // checked.
  const std::string body = RandomBytes(3 << 20);
  server.SetRoute("/big.bin", {200, body});
  CurlWebClient client;
  // The server matches and counts by path alone: the route "/big.bin" answers this address
  // although it carries a query.
  auto request = client.Get(server.Url("/big.bin?v=1"));
  EXPECT_FALSE(request->IsDone());
  request->Send();
  auto seen = PumpRecordingProgress(client, *request);
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(AsString(request->data()), body);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_EQ(server.RequestCount("/big.bin"), 1);
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST(CurlWebClient, FileAddressesAreServed) {
  test::TempDir dir;
  const std::string body = "first line\nsecond line\n";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the client reads it.
  std::ofstream(dir / "page.txt") << body;
  CurlWebClient client;
  auto request = client.Get("file://" + (dir / "page.txt").string());
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), body);
  EXPECT_EQ(request->progress(), 1.0f);

  auto missing = client.Get("file://" + (dir / "absent.txt").string());
  missing->Send();
  ASSERT_TRUE(PumpUntilDone(client, *missing));
  EXPECT_EQ(missing->error(), "Cannot read file");
}

TEST(CurlWebClient, FailingStatusGivesTheStatusLineAsError) {
  struct Case {
    int status;
    const char* error;
  };
  const Case cases[] = {{404, "HTTP/1.1 404 Not Found"},
                        {403, "HTTP/1.1 403 Forbidden"},
                        {500, "HTTP/1.1 500 Internal Server Error"},
                        {503, "HTTP/1.1 503 Service Unavailable"}};
  TestHttpServer server;
  CurlWebClient client;
  for (const auto& c : cases) {
    std::string path = "/status" + std::to_string(c.status);
    server.SetRoute(path, {c.status, "error page"});
    auto request = client.Get(server.Url(path));
    request->Send();
    ASSERT_TRUE(PumpUntilDone(client, *request));
    // A failing status is still a complete answer: the error holds the status line, while the
    // code, the body and full progress are there as after a success.
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->responseCode(), c.status);
    EXPECT_EQ(request->text(), "error page");
    EXPECT_EQ(request->progress(), 1.0f);
  }
  // A path nothing serves is the server's own 404.
  auto request = client.Get(server.Url("/nothing/here"));
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "HTTP/1.1 404 Not Found");
}

TEST(CurlWebClient, ConnectionClosedMidBodyIsAnError) {
  TestHttpServer server;
  server.SetRoute("/cut.bin", {200, RandomBytes(1 << 20), TestHttpServer::Behaviour::CloseMidBody});
  CurlWebClient client;
  auto request = client.Get(server.Url("/cut.bin"));
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "Connection closed before the whole body arrived");
}

TEST(CurlWebClient, ServerStoppedDuringTheBodyIsAnError) {
  // Held by pointer so that the server can be destroyed in the middle of the transfer.
  auto server = std::make_unique<TestHttpServer>();
  server->SetRoute("/slow.bin", {200, RandomBytes(1 << 20), TestHttpServer::Behaviour::Stall});
  CurlWebClient client;
  auto request = client.Get(server->Url("/slow.bin"));
  request->Send();
  // 1 << 19 is half of the body, which is as much as a stalling server sends. Waiting for it makes
  // the stop fall within the body and not before the headers.
  ASSERT_TRUE(PumpUntil(client, [&] { return request->data().size() >= (1u << 19); }));
  server.reset();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "Connection closed before the whole body arrived");
  EXPECT_LT(request->data().size(), 1u << 20);
}

TEST(CurlWebClient, RefusedConnectionIsAnError) {
  CurlWebClient client;
  auto request = client.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x");
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "Cannot connect to destination host");
  // No response came, so there is no status; 0 tells this failure apart from one the server
  // reported.
  EXPECT_EQ(request->responseCode(), 0);
}

TEST(CurlWebClient, AbortAndDestroyInFlight) {
  TestHttpServer server;
  const std::string body = RandomBytes(1 << 20);
  server.SetRoute("/stall.bin", {200, body, TestHttpServer::Behaviour::Stall});
  server.SetRoute("/ok.txt", {200, "fine"});
  CurlWebClient client;

  auto aborted = client.Get(server.Url("/stall.bin"));
  aborted->Send();
  // The server sends half the body, then stalls: progress sits near one half.
  ASSERT_TRUE(PumpUntil(client, [&] { return aborted->data().size() == body.size() / 2; }));
  EXPECT_NEAR(aborted->progress(), 0.5f, 0.01f);
  EXPECT_FALSE(aborted->IsDone());
  // Abort works within the call, with no further poll: the request is done and has left the
  // client. Progress jumps from about one half to 1, so 1 means ended, not succeeded.
  aborted->Abort();
  EXPECT_TRUE(aborted->IsDone());
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(aborted->progress(), 1.0f);
  EXPECT_EQ(client.inFlight(), 0u);

  auto dropped = client.Get(server.Url("/stall.bin"));
  dropped->Send();
  // Waiting for the first bytes makes sure the transfer is running when the request is destroyed,
  // which must also take it out of the client.
  ASSERT_TRUE(PumpUntil(client, [&] { return !dropped->data().empty(); }));
  dropped.reset();
  EXPECT_EQ(client.inFlight(), 0u);

  // The client goes on working after both.
  auto next = client.Get(server.Url("/ok.txt"));
  next->Send();
  ASSERT_TRUE(PumpUntilDone(client, *next));
  EXPECT_EQ(next->text(), "fine");
}

TEST(CurlWebClient, StalledTransferTimesOut) {
  TestHttpServer server;
  server.SetRoute("/stall.bin", {200, RandomBytes(4096), TestHttpServer::Behaviour::Stall});
  // Any transfer slower than 1 MB/s for a second counts as stalled here, so the test is quick.
  CurlWebClient::Options options;
  options.lowSpeedBytesPerSecond = 1 << 20;
  options.lowSpeedSeconds = 1;
  CurlWebClient client(options);
  auto request = client.Get(server.Url("/stall.bin"));
  // The server sends 2048 of the 4096 bytes and then nothing, so the speed stays under the limit
  // and the client ends the request by itself.
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "Request timeout");
}

TEST(CurlWebClient, OversizedResponseIsCutOff) {
  TestHttpServer server;
  server.SetRoute("/big.bin", {200, RandomBytes(100000)});
  CurlWebClient::Options options;
  options.maxResponseBytes = 10000;
  CurlWebClient client(options);
  auto request = client.Get(server.Url("/big.bin"));
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "Response too large");
  // The body is ten times the bound. How much of it is kept is left open; it just must not exceed
  // the bound.
  EXPECT_LE(request->data().size(), 10000u);
}

TEST(CurlWebClient, RefusesProtocolsOtherThanWebAndFile) {
  CurlWebClient client;
  // Nothing has to listen here: the error names the protocol, not a failed connection, because the
  // scheme is turned down first.
  auto request = client.Get("ftp://127.0.0.1/file");
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "Unsupported protocol");
}

TEST(CurlWebClient, AddressesWithoutASchemeAreMalformedAndNeverLookedUp) {
  CurlWebClient client;
  // Each address lacks a usable scheme in its own way: a relative path, nothing, an absolute path,
  // a bare host, an empty scheme and one with a blank in it. Left to itself, libcurl would guess
  // HTTP and take "WebGL" for a host name.
  for (const char* url : {"WebGL/WebGL", "", "/tmp/file", "127.0.0.1/x", "://host/x", "a b://x"}) {
    auto request = client.Get(url);
    request->Send();
    // Refused before any transfer starts: done at once.
    EXPECT_TRUE(request->IsDone()) << url;
    EXPECT_EQ(request->error(), "Malformed address") << url;
  }
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST(CurlWebClient, RequestsOutlivingTheClientEndAsShutDown) {
  TestHttpServer server;
  server.SetRoute("/stall.bin", {200, RandomBytes(4096), TestHttpServer::Behaviour::Stall});
  auto client = std::make_unique<CurlWebClient>();
  auto request = client->Get(server.Url("/stall.bin"));
  request->Send();
  // One poll lets the transfer begin, so the client is destroyed with work under way.
  client->Poll();
  client.reset();
  // The client ends its open requests as it goes, so a caller waiting for IsDone does not wait for
  // ever, and the request stays readable without it.
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->error(), "Web client shut down");
}

TEST(CurlWebClient, TextDropsAByteOrderMark) {
  TestHttpServer server;
  // The literal is split because a hex escape swallows all hex digits that follow: in "\xBFa" the
  // letter a would become part of the escape.
  server.SetRoute("/bom.csv", {200,
                               "\xEF\xBB\xBF"
                               "a;b\n"});
  CurlWebClient client;
  auto request = client.Get(server.Url("/bom.csv"));
  request->Send();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->text(), "a;b\n");
  // Only text() drops the mark; data() keeps the bytes as received, 3 for the mark and 4 for the
  // text.
  EXPECT_EQ(request->data().size(), 7u);
}

}  // namespace
}  // namespace kst
