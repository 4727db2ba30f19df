// Feeds arbitrary bytes to the place index reader. A refused file must say why; a taken one must
// hold only places on the globe, answer lookups with distinct places it has, and give the same
// places back when it is built again from them, where every suggestion then carries the query
// at the start of its name or of a later word, an exact name first.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/text/SearchFolding.h"
#include "ui/PlaceIndex.h"

namespace {

using kst::PlaceIndex;

// Only small files are built again: a fuzz input holds a few thousand places at most.
constexpr size_t kMaxRebuiltPlaces = 20'000;

void CheckSuggestions(const PlaceIndex& index, const std::vector<std::uint32_t>& found,
                      size_t limit) {
  if (found.size() > limit) std::abort();
  std::set<std::uint32_t> distinct(found.begin(), found.end());
  if (distinct.size() != found.size()) std::abort();
  for (std::uint32_t i : found)
    if (i >= index.placeCount()) std::abort();
}

// What a person might type to find the places of this index: a few fixed texts, and the starts
// of the first and the last place's names.
std::vector<std::string> Queries(const PlaceIndex& index) {
  std::vector<std::string> queries = {"a", "to", "sao", "new york", " "};
  if (index.placeCount() > 0) {
    for (std::uint32_t i : {std::uint32_t{0}, std::uint32_t(index.placeCount() - 1)}) {
      const std::string name = index.place(i).name;
      queries.push_back(name.substr(0, 3));
      queries.push_back(name);
    }
  }
  return queries;
}

void CheckRebuilt(const PlaceIndex& index) {
  std::vector<PlaceIndex::Place> places;
  for (std::uint32_t i = 0; i < index.placeCount(); ++i) places.push_back(index.place(i));
  std::string error;
  const auto rebuilt = PlaceIndex::FromBytes(PlaceIndex::Build(places), error);
  if (!rebuilt || rebuilt->placeCount() != places.size()) std::abort();
  for (std::uint32_t i = 0; i < places.size(); ++i) {
    const PlaceIndex::Place a = places[i];
    const PlaceIndex::Place b = rebuilt->place(i);
    if (b.name != kst::Utf8::Sanitized(a.name) || b.latitude != a.latitude ||
        b.longitude != a.longitude || b.population != a.population || b.country != a.country ||
        b.kind != a.kind)
      std::abort();
  }
  for (const std::string& query : Queries(*rebuilt)) {
    const std::string q = kst::SearchFolding::Fold(query);
    const auto found = rebuilt->Suggest(query);
    CheckSuggestions(*rebuilt, found, PlaceIndex::kMaxSuggestions);
    bool exactExists = false;
    for (const PlaceIndex::Place& p : places)
      exactExists |= !q.empty() && kst::SearchFolding::Fold(kst::Utf8::Sanitized(p.name)) == q;
    for (size_t n = 0; n < found.size(); ++n) {
      const std::string name = kst::SearchFolding::Fold(rebuilt->place(found[n]).name);
      if (name.rfind(q, 0) != 0 && name.find(" " + q) == std::string::npos) std::abort();
      if (n == 0 && exactExists && name != q) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto index = PlaceIndex::FromBytes(std::vector<std::uint8_t>(data, data + size), error);
  if (!index) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (std::uint32_t i = 0; i < index->placeCount(); ++i) {
    const PlaceIndex::Place p = index->place(i);
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || std::fabs(p.latitude) > 90 ||
        std::fabs(p.longitude) > 180 || p.country.size() > 2 ||
        static_cast<int>(p.kind) > static_cast<int>(PlaceIndex::Kind::Feature))
      std::abort();
  }
  for (const std::string& query : Queries(*index)) {
    CheckSuggestions(*index, index->Suggest(query), PlaceIndex::kMaxSuggestions);
    CheckSuggestions(*index, index->Suggest(query, 1), 1);
    if (const auto exact = index->FindExact(query)) {
      if (kst::SearchFolding::Fold(index->place(*exact).name) != kst::SearchFolding::Fold(query))
        std::abort();
    }
  }
  if (index->placeCount() <= kMaxRebuiltPlaces) CheckRebuilt(*index);
  return 0;
}
