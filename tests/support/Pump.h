#pragma once

#include <chrono>

#include "platform/core/Waitable.h"
#include "platform/net/WebClient.h"

namespace kst::test {

// Drives client like the frame loop does (one Poll per round) until condition() holds, waiting
// on the client's sockets between rounds. The deadline only keeps a broken test from hanging;
// it is no timing assertion. Returns whether the condition came true.
template <typename Condition>
bool PumpUntil(WebClient& client, Condition condition, double maxSeconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    client.Poll();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Wait(20);
  }
}

inline bool PumpUntilDone(WebClient& client, const Waitable& waitable, double maxSeconds = 20) {
  return PumpUntil(
      client, [&] { return waitable.IsDone(); }, maxSeconds);
}

}  // namespace kst::test
