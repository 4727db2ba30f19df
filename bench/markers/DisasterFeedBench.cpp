// Reading a seven-day disaster feed of some 2 MB (the real feed of 2019-12-30, its items repeated)
// with the feed reader, beside libxml2's streaming reader alone over the same bytes with the same
// options, and building the markers of its text in the real main scene.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ApplicationData.h"
#include "markers/DisasterFeedReader.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "support/BenchEnvironment.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

constexpr size_t kFeedBytes = size_t{2} << 20;

// The 2019 feed with its items repeated up to about 2 MB.
const std::vector<std::uint8_t>& SevenDayFeed() {
  static const std::vector<std::uint8_t> feed = [] {
    std::ifstream in(KST_SOURCE_CONTENT_DIR "/../tests/fixtures/shared/gdacs/rss-2019-12-30.xml",
                     std::ios::binary);
    const std::string real{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t first = real.find("<item>");
    const size_t end = real.rfind("</item>") + 7;
    const std::string items = real.substr(first, end - first);
    std::string text = real.substr(0, first);
    while (text.size() + items.size() < kFeedBytes) text += items;
    text += real.substr(end);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }();
  return feed;
}

void BM_DisasterFeedReader(benchmark::State& state) {
  const std::vector<std::uint8_t>& feed = SevenDayFeed();
  size_t items = 0;
  for (auto _ : state) {
    DisasterFeedReader reader(feed);
    reader.ReadAll();
    items = reader.items();
    benchmark::DoNotOptimize(reader.text().size());
  }
  state.counters["items"] = static_cast<double>(items);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed.size()));
}
BENCHMARK(BM_DisasterFeedReader)->Unit(benchmark::kMillisecond);

// libxml2's streaming reader over the same bytes and options (no network, no entities, no
// document type), touching each node's name and value as any reader must.
void BM_RawXmlTextReader(benchmark::State& state) {
  const std::vector<std::uint8_t>& feed = SevenDayFeed();
  for (auto _ : state) {
    xmlTextReaderPtr reader = xmlReaderForMemory(
        reinterpret_cast<const char*>(feed.data()), static_cast<int>(feed.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    size_t touched = 0;
    while (xmlTextReaderRead(reader) == 1) {
      if (const xmlChar* name = xmlTextReaderConstName(reader)) touched += name[0];
      if (const xmlChar* value = xmlTextReaderConstValue(reader)) touched += value[0];
    }
    xmlFreeTextReader(reader);
    benchmark::DoNotOptimize(touched);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed.size()));
}
BENCHMARK(BM_RawXmlTextReader)->Unit(benchmark::kMillisecond);

// CreateDisasterData over the feed's text in the main scene, frames stepped until its markers
// are made (a batch per frame).
void BM_BuildDisasterMarkers(benchmark::State& state) {
  DisasterFeedReader reader(SevenDayFeed());
  reader.ReadAll();
  bench::BenchEnvironment surroundings;
  Engine engine;
  bench::BenchEnvironment::StartMainScene(engine);
  GUIControl& gc = *ApplicationData::GetADO()->gc;
  size_t markers = 0;
  for (auto _ : state) {
    gc.CreateDisasterData(reader.text());
    while (engine.tasks().taskCount() > 0) engine.Step(0.033f);
    markers = gc.DisasterMarkerObject ? gc.DisasterMarkerObject->childCount() : 0;
    Log::Clear();
  }
  state.counters["markers"] = static_cast<double>(markers);
}
BENCHMARK(BM_BuildDisasterMarkers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kst
