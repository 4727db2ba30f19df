/*
 * Filters the rows that GeoNamesRow::ReadAll hands over one by one, gives each kept row its label
 * priority, and passes on the reader's count of skipped lines.
 */
#include "tools/places/GeoNamesCities.h"

namespace kst {

std::optional<CitySelection> ReadGeoNamesCities(const std::filesystem::path& file,
                                                int minPopulation, std::string& error) {
  CitySelection out;
  const std::optional<int> skipped = GeoNamesRow::ReadAll(
      file,
      [&](GeoNamesRow&& row) {
        const bool seat = row.featureCode == "PPLC" || row.featureCode == "PPLA";
        if (!seat && row.population < minPopulation) return;
        // Worked out first, because the next statement moves the row away.
        const int priority = PriorityOf(row.featureCode, row.population);
        out.rows.push_back(PlaceRow{std::move(row), priority});
      },
      error);
  if (!skipped) return std::nullopt;
  out.skipped = *skipped;
  return out;
}

}  // namespace kst
