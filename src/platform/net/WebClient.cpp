/*
 * Hands out the installed client, or else one libcurl client built on first use and then reused.
 */
#include "platform/net/WebClient.h"

#include "platform/net/CurlWebClient.h"

namespace kst {
namespace {

WebClient* g_current = nullptr;

}  // namespace

WebClient& WebClient::Current() {
  if (g_current) return *g_current;
  static CurlWebClient fallback;
  return fallback;
}

void WebClient::SetCurrent(WebClient* client) {
  g_current = client;
}

}  // namespace kst
