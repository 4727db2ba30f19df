#include "platform/net/CurlWebRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/net/HttpStatus.h"

namespace kst {
namespace {

struct ErrorText {
  CURLcode code;
  std::string_view text;
};

// Short, stable texts for the failures a viewer meets; anything else uses libcurl's own text.
constexpr std::array kErrorTexts = {
    ErrorText{CURLE_UNSUPPORTED_PROTOCOL, "Unsupported protocol"},
    ErrorText{CURLE_URL_MALFORMAT, "Malformed address"},
    ErrorText{CURLE_COULDNT_RESOLVE_PROXY, "Cannot resolve proxy host"},
    ErrorText{CURLE_COULDNT_RESOLVE_HOST, "Cannot resolve destination host"},
    ErrorText{CURLE_COULDNT_CONNECT, "Cannot connect to destination host"},
    ErrorText{CURLE_OPERATION_TIMEDOUT, "Request timeout"},
    ErrorText{CURLE_PARTIAL_FILE, "Connection closed before the whole body arrived"},
    ErrorText{CURLE_GOT_NOTHING, "Server closed the connection without a response"},
    ErrorText{CURLE_RECV_ERROR, "Failure when receiving data from the peer"},
    ErrorText{CURLE_SEND_ERROR, "Failure when sending data to the peer"},
    ErrorText{CURLE_TOO_MANY_REDIRECTS, "Redirect limit exceeded"},
    ErrorText{CURLE_SSL_CONNECT_ERROR, "Unable to complete SSL connection"},
    ErrorText{CURLE_PEER_FAILED_VERIFICATION, "Cannot verify the server's certificate"},
    ErrorText{CURLE_SSL_CACERT_BADFILE, "Cannot read the trusted certificates"},
    ErrorText{CURLE_FILE_COULDNT_READ_FILE, "Cannot read file"},
    ErrorText{CURLE_BAD_CONTENT_ENCODING, "Unrecognized content encoding"},
    ErrorText{CURLE_OUT_OF_MEMORY, "Out of memory"},
    ErrorText{CURLE_FILESIZE_EXCEEDED, "Response too large"},
};

std::string CurlErrorText(CURLcode code) {
  for (const auto& e : kErrorTexts) {
    if (e.code == code) return std::string(e.text);
  }
  return curl_easy_strerror(code);
}

// An address must name its scheme: libcurl would take one without it for a web address and
// look its first part up as a host name (a relative address like "WebGL/WebGL" would go out to
// the network as http://WebGL/WebGL).
bool NamesItsScheme(std::string_view url) {
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  });
}

constexpr std::string_view kShutdownText = "Web client shut down";
constexpr std::string_view kTooLargeText = "Response too large";

// Why the local file a file:// address names cannot be read, or empty. libcurl would open a FIFO
// or a device and wait on it (a FIFO without a writer blocks the program in open(), /dev/zero
// never ends), so only a regular file within maxBytes is handed to it. The file is opened
// without blocking just to see what it is.
std::string LocalFileProblem(std::string_view url, std::uint64_t maxBytes) {
  CURLU* parts = curl_url();
  char* path = nullptr;
  std::string problem;
  if (curl_url_set(parts, CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK ||
      curl_url_get(parts, CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK) {
    problem = "Malformed address";
  } else {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd < 0) {
      problem = "Cannot read file";
    } else if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      problem = "Cannot read file: not a regular file";
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
      problem = std::string(kTooLargeText);
    }
    if (fd >= 0) ::close(fd);
  }
  curl_free(path);
  curl_url_cleanup(parts);
  return problem;
}

bool IsFileAddress(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  return url.size() >= kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

CurlTransfers::CurlTransfers() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (initialised) multi = curl_multi_init();
}

CurlTransfers::~CurlTransfers() {
  if (multi) curl_multi_cleanup(multi);
}

CurlWebRequest::CurlWebRequest(std::shared_ptr<CurlTransfers> transfers, std::string url)
    : WebRequest(std::move(url)), transfers_(std::move(transfers)) {}

CurlWebRequest::~CurlWebRequest() {
  Release();
}

void CurlWebRequest::OnSend() {
  if (!NamesItsScheme(url())) {
    Finish(0, CurlErrorText(CURLE_URL_MALFORMAT));
    return;
  }
  const auto& o = transfers_->options;
  if (IsFileAddress(url())) {
    if (std::string problem = LocalFileProblem(url(), maxBytes()); !problem.empty()) {
      Finish(0, std::move(problem));
      return;
    }
  }
  if (!transfers_->multi || !(easy_ = curl_easy_init())) {
    Finish(0, "Cannot start request");
    return;
  }
  curl_easy_setopt(easy_, CURLOPT_URL, url().c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may redirect to another web address but never to a local file.
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, o.maxRedirects);
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, o.connectTimeoutSeconds);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
  // A declared length over the bound ends the transfer before the body; the body callback
  // holds the bound for bodies of no or false declared length, and after decoding.
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes()));
  if (limits().deadlineSeconds > 0)
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::ceil(limits().deadlineSeconds * 1000.0)));
  curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, "Kestrane");
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlWebRequest::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlWebRequest::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlWebRequest::OnProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  if (curl_multi_add_handle(transfers_->multi, easy_) != CURLM_OK) {
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
    Finish(0, "Cannot start request");
    return;
  }
  transfers_->inFlight[easy_] = this;
}

std::uint64_t CurlWebRequest::maxBytes() const {
  const std::uint64_t own = limits().maxBytes;
  const std::uint64_t client = transfers_->options.maxResponseBytes;
  return own > 0 ? std::min(own, client) : client;
}

void CurlWebRequest::OnAbort() {
  Release();
}

void CurlWebRequest::Release() {
  if (!easy_) return;
  transfers_->inFlight.erase(easy_);
  curl_multi_remove_handle(transfers_->multi, easy_);
  curl_easy_cleanup(easy_);
  easy_ = nullptr;
}

void CurlWebRequest::Complete(CURLcode result) {
  long code = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
  Release();
  if (result != CURLE_OK) {
    // A request past one of its bounds keeps nothing of what arrived.
    if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED || result == CURLE_OPERATION_TIMEDOUT)
      mutableData() = {};
    Finish(code, tooLarge_ ? std::string(kTooLargeText) : CurlErrorText(result));
  } else if (code >= 400) {
    Finish(code, HttpErrorText(statusLine_, code));
  } else {
    Finish(code, {});
  }
}

void CurlWebRequest::Shutdown() {
  Release();
  Finish(0, std::string(kShutdownText));
}

size_t CurlWebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<CurlWebRequest*>(self);
  size_t bytes = size * count;
  auto& body = request->mutableData();
  if (body.size() + bytes > request->maxBytes()) {
    request->tooLarge_ = true;
    return 0;  // makes libcurl end the transfer with a write error
  }
  body.insert(body.end(), data, data + bytes);
  return bytes;
}

size_t CurlWebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<CurlWebRequest*>(self);
  std::string_view line(data, size * count);
  // After redirects or "100 Continue" the last status line is the one that counts.
  if (line.starts_with("HTTP/")) request->statusLine_ = std::string(line);
  return size * count;
}

int CurlWebRequest::OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t,
                               curl_off_t) {
  if (total > 0) {
    static_cast<CurlWebRequest*>(self)->ReportProgress(
        static_cast<float>(static_cast<double>(now) / static_cast<double>(total)));
  }
  return 0;
}

}  // namespace kst
