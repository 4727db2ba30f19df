// Feeds arbitrary action texts to the input script and runs the frames they cover; what it types
// is always valid UTF-8.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kst;
  Log::SetEcho(false);
  Log::Clear();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  InputScript script;
  // One action per line.
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    (void)script.Add(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  InputSource source;
  const std::int64_t last = std::min<std::int64_t>(script.LastFrame(), 2000);
  for (std::int64_t frame = 0; frame <= last; ++frame) {
    for (const InputEvent& e : script.EventsForFrame(frame)) source.Apply(e);
    if (!Utf8::IsValid(script.TextForFrame(frame))) std::abort();
    (void)source.NextFrame();
  }
  return 0;
}
