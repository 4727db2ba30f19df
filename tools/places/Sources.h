#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/places/PlaceRow.h"

namespace kst {

// Country labels from the Natural Earth countries of a world-atlas TopoJSON file: one PCLI row
// per country with a name, at the pole of inaccessibility of its largest polygon.
std::optional<std::vector<PlaceRow>> ReadCountryLabels(const std::filesystem::path& topoJson,
                                                       std::string& error);

// The curated table of natural features (tab-separated: name, feature code, latitude,
// longitude, elevation; "#" starts a comment line). A malformed line stops the read with its
// line number: the table is authored, so a fault in it is a fault of the build.
std::optional<std::vector<PlaceRow>> ReadCuratedFeatures(const std::filesystem::path& table,
                                                         std::string& error);

// The scene file of the globe's places (content/scenes/globe/places.json has the same form).
bool WritePlacesScene(const std::vector<PlaceRow>& rows, const std::filesystem::path& out,
                      std::string& error);

}  // namespace kst
