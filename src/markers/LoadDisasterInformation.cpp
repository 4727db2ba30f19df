// The disaster alert feed: fetched once per start, read with the streaming reader a part per
// frame, and made into disaster markers.
#include <string>

#include "core/ApplicationData.h"
#include "markers/BoundedFetch.h"
#include "markers/DisasterFeedReader.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/scene/Node.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr std::string_view kFeedPath = "/xml/rss.xml";
// Nodes of the document read per frame: a seven-day feed of some 2 MB is a few frames' work.
constexpr size_t kNodesPerFrame = 20000;

void ShowFeedUnavailable(GUIControl* gc) {
  if (gc && gc->DisasterFeedStatus) gc->DisasterFeedStatus->SetActive(true);
}

}  // namespace

Task ApplicationData::LoadDisasterInformation() {
  const BuildSettings& settings = BuildSettings::Global();
  const std::string url = settings.GetString("DisasterFeedBaseUrl") + std::string(kFeedPath);
  const size_t maxBytes = static_cast<size_t>(settings.GetInt("DisasterFeedMaxBytes", 16 << 20));
  if (gc && gc->DisasterFeedStatus) gc->DisasterFeedStatus->SetActive(false);
  disasterFeedLoading_ = true;
  // Also when the task is stopped before it ends.
  struct Done {
    bool& loading;
    ~Done() { loading = false; }
  } done{disasterFeedLoading_};

  BoundedFetch fetch(url, settings.GetFloat("DisasterFeedTimeoutSeconds", 30), maxBytes);
  co_await fetch.Run();
  if (!fetch.Ok()) {
    Log::Error("Disaster feed: " + url + " could not be fetched: " + fetch.error() +
               "; no disaster markers are shown");
    ShowFeedUnavailable(gc.get());
    co_return;
  }
  DisasterFeedReader::Limits limits;
  limits.maxBytes = maxBytes;
  DisasterFeedReader reader(std::move(fetch.body()), limits);
  while (reader.Step(kNodesPerFrame) == DisasterFeedReader::State::Reading) co_await NextFrame{};
  if (reader.state() == DisasterFeedReader::State::Failed) {
    Log::Error("Disaster feed: " + url + " is not a readable feed: " + reader.error() +
               "; no disaster markers are shown");
    ShowFeedUnavailable(gc.get());
    co_return;
  }
  const size_t skipped = reader.itemsWithoutPosition() + reader.itemsWithBrokenText();
  Log::Info("Disaster feed: " + std::to_string(reader.items()) + " items read from " + url);
  if (skipped > 0)
    Log::Info("Disaster feed: " + std::to_string(reader.itemsWithoutPosition()) +
              " items without a position and " + std::to_string(reader.itemsWithBrokenText()) +
              " items whose texts hold \";\" or a line break are left out");
  if (gc) gc->CreateDisasterData(reader.text());
}

}  // namespace kst
