/*
 * Holds the process's current analytics sink in one unowned pointer, null until SetCurrent
 * installs one.
 */
#include "platform/device/AnalyticsSink.h"

namespace kst {
namespace {
AnalyticsSink* g_sink = nullptr;
}  // namespace

AnalyticsSink* AnalyticsSink::Current() {
  return g_sink;
}

void AnalyticsSink::SetCurrent(AnalyticsSink* sink) {
  g_sink = sink;
}

}  // namespace kst
