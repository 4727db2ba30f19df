/*
 * Measures how fast numbers and times are turned into text and back. The float benchmarks draw on
 * one fixed set of 1,024 values, and the parsing benchmark reads the shortest texts formatted from
 * those same values. Inputs are prepared before the timed loop and then cycled through by index,
 * so generating them costs nothing in the results.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text/DateTime.h"
#include "platform/text/NumberFormatter.h"
#include "platform/text/NumberParser.h"

namespace kst {
namespace {

// Coordinates and slider values like those the logic formats and parses every frame.
std::vector<float> SampleFloats() {
  // The constant seed gives the same inputs on repeated runs of the same build, which keeps
  // timings comparable.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> degrees(-180.0f, 180.0f);
  // The size has to stay a power of two that matches the mask 1023 in the loops: index 1023 stays
  // 1023, and 1024 wraps to 0.
  std::vector<float> values(1024);
  for (float& v : values) v = degrees(random);
  return values;
}

std::vector<std::string> SampleTexts() {
  std::vector<std::string> texts;
  for (float v : SampleFloats()) texts.push_back(NumberFormatter::Shortest(v));
  return texts;
}

void BM_ShortestFloat(benchmark::State& state) {
  const auto values = SampleFloats();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NumberFormatter::Shortest(values[i++ & 1023]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShortestFloat);

void BM_FixedFloatSixDecimals(benchmark::State& state) {
  const auto values = SampleFloats();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NumberFormatter::Fixed(values[i++ & 1023], 6));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedFloatSixDecimals);

void BM_ParseFloat(benchmark::State& state) {
  const auto texts = SampleTexts();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NumberParser::ParseFloat(texts[i++ & 1023]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseFloat);

void BM_ParseInt16(benchmark::State& state) {
  // Includes padding spaces, a negative number and 32767, the largest 16-bit signed value.
  const std::string texts[] = {"0", "1", " 12 ", "-3", "365", "32767"};
  size_t i = 0;
  // Six is not a power of two, so the index wraps with a remainder instead of a mask.
  for (auto _ : state) benchmark::DoNotOptimize(NumberParser::ParseInt16(texts[i++ % 6]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseInt16);

void BM_SunTimeDisplay(benchmark::State& state) {
  // The per-frame time display: a date and two times of day.
  float degrees = 0.0f;
  for (auto _ : state) {
    // Sweeps upward in steps of 0.37 and restarts at 0 once past 170, so successive iterations
    // format different times.
    degrees = degrees > 170.0f ? 0.0f : degrees + 0.37f;
    // 360 degrees correspond to 24 hours, with an offset of 12: 90 degrees gives 90 / 360 * 24 +
    // 12 = 18 hours.
    const DateTime london = DateTime().AddHours(double(degrees / 360.0f * 24.0f + 12.0f));
    std::string text = DateTime().AddDays(172).Format("MMMM dd") + " " +
                       london.AddHours(3).Format("HH:mm") + london.Format("HH:mm");
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SunTimeDisplay);

}  // namespace
}  // namespace kst
