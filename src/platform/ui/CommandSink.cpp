/*
 * Holds the current sink as a plain, non-owning pointer that Dispatch reads at each call, so a
 * newly set sink takes effect at once.
 */
#include "platform/ui/CommandSink.h"

#include <string>

#include "platform/core/Log.h"

namespace kst {
namespace {
CommandSink* g_sink = nullptr;
}  // namespace

CommandSink* CommandSink::Current() {
  return g_sink;
}

void CommandSink::SetCurrent(CommandSink* sink) {
  g_sink = sink;
}

void CommandSink::Dispatch(std::string_view command) {
  if (g_sink)
    g_sink->Send(command);
  else
    Log::Info("Unknown command: " + std::string(command));
}

}  // namespace kst
