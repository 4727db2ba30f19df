/*
 * Stores log lines in two lists, echoes them to stderr and passes them to one listener. All
 * functions share a single state without a lock, so calls must not overlap between threads.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace kst {
namespace {

struct LogState {
  std::vector<std::string> lines;
  std::vector<std::string> errors;
  bool echo = true;
  Log::Listener listener;
};

// Built on first use, so logging works even during static initialisation.
LogState& State() {
  static LogState state;
  return state;
}

// The logs keep at most this many lines each, so a long run cannot grow without bound.
constexpr size_t kMaxLines = 20000;

void Append(std::vector<std::string>& to, std::string_view line) {
  // Drops the oldest quarter at once: 20000 lines become 15000, so the costly shift comes only
  // once in 5000 lines.
  if (to.size() >= kMaxLines) to.erase(to.begin(), to.begin() + kMaxLines / 4);
  to.emplace_back(line);
}

}  // namespace

void Log::Info(std::string_view line) {
  auto& s = State();
  Append(s.lines, line);
  if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  // Runs after the line is stored; a listener that logs calls itself again.
  if (s.listener) s.listener(line, false);
}

void Log::Error(std::string_view line) {
  auto& s = State();
  Append(s.errors, line);
  if (s.echo) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
  if (s.listener) s.listener(line, true);
}

const std::vector<std::string>& Log::Lines() {
  return State().lines;
}
const std::vector<std::string>& Log::ErrorLines() {
  return State().errors;
}

void Log::Clear() {
  State().lines.clear();
  State().errors.clear();
}

void Log::SetEcho(bool echo) {
  State().echo = echo;
}
void Log::SetListener(Listener listener) {
  State().listener = std::move(listener);
}

// Writes to stderr directly, so the message appears even with echo off.
void Fail(std::string_view message) {
  std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace kst
