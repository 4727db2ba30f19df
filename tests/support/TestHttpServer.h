#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kst::test {

// A small HTTP/1.1 server for tests on 127.0.0.1 at an ephemeral port. It serves canned routes
// and files below a root folder (anything else is 404), counts requests per path, and can
// misbehave on purpose as a hostile server would: close the connection part-way through a body,
// stall after part of it until stopped, drip the body a byte at a time, or repeat the body
// without end (no declared length). Runs on threads of its own inside the test process; Stop() (or
// the destructor) ends them cleanly, cutting stalled connections.
class TestHttpServer {
 public:
  enum class Behaviour { Normal, CloseMidBody, Stall, Drip, Endless };
  struct Route {
    int status = 200;
    std::string body;
    Behaviour behaviour = Behaviour::Normal;
    // How much of the body goes out before it is cut or stalled (by default half of it).
    std::optional<size_t> sentBeforeFault = std::nullopt;
    // A "Content-Encoding" header for a body the test has encoded itself (for example "gzip").
    std::string contentEncoding = {};
  };
  // Drip: one byte of the body, then this pause, until the body is out or the server stops.
  static constexpr int kDripPauseMs = 200;

  explicit TestHttpServer(std::filesystem::path root = {});
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" + path
  std::string Url(std::string_view path) const;

  void SetRoute(const std::string& path, Route route);
  // Requests received for path (without query), and in total.
  int RequestCount(const std::string& path) const;
  int totalRequests() const;

  void Stop();

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool Respond(int fd, const std::string& path);

  std::filesystem::path root_;
  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> counts_;
  int total_ = 0;
  std::vector<std::thread> workers_;
  std::vector<int> openFds_;
};

}  // namespace kst::test
