/*
 * Accepts connections on one thread and answers each on a worker thread, one request per
 * connection. AcceptLoop() hands the descriptor to Serve(), which reads the head, counts the
 * request and lets Respond() send a route, a file or a 404. mutex_ guards what these threads
 * share, and it is not held while data is sent. Stop() sets stopping_, cuts the open connections
 * and joins the acceptor, then the workers.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/net/HttpStatus.h"

namespace kst::test {
namespace {

// send() may take only part of the data, so the loop drops what went out and goes on. MSG_NOSIGNAL
// turns a vanished client into a false result; the SIGPIPE would otherwise end the test process.
bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The request head up to the blank line, or empty when the peer went away first.
std::string ReadHead(int fd) {
  std::string head;
  char buffer[4096];
  // The whole head is searched each time because the blank line may be split between two reads.
  // From 64 KiB on the loop ends and returns what it has.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    head.append(buffer, static_cast<size_t>(n));
  }
  return head;
}

}  // namespace

TestHttpServer::TestHttpServer(std::filesystem::path root) : root_(std::move(root)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname() below reads it back into address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
      ::listen(listenFd_, 64) ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) ||
      ::pipe2(wakePipe_, O_CLOEXEC)) {
    throw std::runtime_error(std::string("TestHttpServer: cannot listen: ") + std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
  // Started last, when the port, the pipe and the members declared after acceptor_ are ready.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  Stop();
}

std::string TestHttpServer::Url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

void TestHttpServer::SetRoute(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

int TestHttpServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

int TestHttpServer::totalRequests() const {
  std::lock_guard lock(mutex_);
  return total_;
}

void TestHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Lets a second call, such as the destructor's after an explicit Stop(), return without
    // joining or closing twice.
    if (stopping_) return;
    stopping_ = true;
    // Cut every open connection, so that stalled or half-sent responses end now.
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
  }
  stopped_.notify_all();
  // The acceptor polls without a timeout; this byte wakes it.
  char wake = 1;
  [[maybe_unused]] auto ignored = ::write(wakePipe_[1], &wake, 1);
  // Joined first, so that no worker can be added after the list is taken below.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  // Joined without the lock, because Serve() needs mutex_ to finish and would otherwise deadlock.
  for (auto& w : workers) w.join();
  ::close(listenFd_);
  ::close(wakePipe_[0]);
  ::close(wakePipe_[1]);
}

void TestHttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Held from the check to the push, so a connection is either in openFds_ for Stop() to cut or
    // closed here.
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    openFds_.push_back(fd);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

void TestHttpServer::Serve(int fd) {
  std::string head = ReadHead(fd);
  // "GET /path?query HTTP/1.1"
  std::istringstream line(head.substr(0, head.find("\r\n")));
  std::string method, target;
  line >> method >> target;
  // "/a?b=1" becomes "/a"; without a question mark the whole target stays.
  std::string path = target.substr(0, target.find('?'));
  if (!head.empty()) {
    {
      std::lock_guard lock(mutex_);
      // Counted before the answer goes out, so a client that has its response finds its request
      // counted.
      ++counts_[path];
      ++total_;
    }
    Respond(fd, path);
  }
  // Removing and closing under one lock keeps Stop() from shutting down a descriptor number that
  // has already been reused.
  std::lock_guard lock(mutex_);
  std::erase(openFds_, fd);
  ::close(fd);
}

bool TestHttpServer::Respond(int fd, const std::string& path) {
  Route route;
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    if (auto it = routes_.find(path); it != routes_.end()) {
      // A copy, so SetRoute() may replace the route while this response is being sent.
      route = it->second;
      found = true;
    }
  }
  if (!found && !root_.empty() && path.find("..") == std::string::npos) {
    // The leading slash is dropped because joining an absolute path would replace root_.
    std::ifstream file(root_ / path.substr(1), std::ios::binary);
    if (file && std::filesystem::is_regular_file(root_ / path.substr(1))) {
      route.body.assign(std::istreambuf_iterator<char>(file), {});
      found = true;
    }
  }
  if (!found) route = Route{404, "not found\n", Behaviour::Normal};

  const bool endless = route.behaviour == Behaviour::Endless;
  std::string header =
      fmt::format("HTTP/1.1 {} {}\r\n", route.status, HttpReasonPhrase(route.status));
  // The full length is declared even for a body that will be cut: of 10 bytes 5 go out by default,
  // and the client can tell that the rest is missing.
  if (!endless) header += fmt::format("Content-Length: {}\r\n", route.body.size());
  if (!route.contentEncoding.empty())
    header += fmt::format("Content-Encoding: {}\r\n", route.contentEncoding);
  header += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
  if (route.behaviour == Behaviour::Normal) return SendAll(fd, header + route.body);
  if (!SendAll(fd, header)) return false;

  // Whether the server is stopping, after waiting up to ms for it.
  const auto stopsWithin = [this](int ms) {
    std::unique_lock lock(mutex_);
    return stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
  };
  if (route.behaviour == Behaviour::Drip) {
    // The pause follows every byte, the last included, so 5 bytes take at least one second.
    for (char c : route.body) {
      if (!SendAll(fd, std::string(1, c)) || stopsWithin(kDripPauseMs)) break;
    }
  } else if (endless) {
    // The body over and over, in pieces of at least 64 KiB so that it floods the client.
    std::string piece = route.body;
    while (!piece.empty() && piece.size() < (64u << 10)) piece += route.body;
    // A body of 1,000 bytes gives pieces of 66,000. An empty body sends nothing and the connection
    // closes.
    while (!piece.empty() && SendAll(fd, piece) && !stopsWithin(0)) {
    }
  } else {
    // The default rounds down, so 7 bytes give 3; a value beyond the body's size sends all of it.
    const std::string_view part =
        std::string_view(route.body)
            .substr(0, route.sentBeforeFault.value_or(route.body.size() / 2));
    if (!SendAll(fd, part)) return false;
    if (route.behaviour == Behaviour::Stall) {
      std::unique_lock lock(mutex_);
      // Has no time limit: the worker stays here until Stop().
      stopped_.wait(lock, [this] { return stopping_; });
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  return false;
}

}  // namespace kst::test
