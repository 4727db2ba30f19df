#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kst {

// One interface language: its index (the slot of ApplicationData::LokaHT and the value of
// ApplicationData::language), its code, and where its language file lies below the
// streaming-assets directory and below the web build's data address.
struct Language {
  int index;
  std::string_view code;
  std::string_view path;
  std::string_view webPath;
};

// German (index 0) is the reference language that the plain lookup falls back to.
inline constexpr std::array<Language, 6> kLanguages = {{
    {0, "DE", "/loka/loka.de.crypt", "/StreamingAssets/loka/loka.de.crypt"},
    {1, "EN", "/loka/loka.en.crypt", "/StreamingAssets/loka/loka.en.crypt"},
    {2, "ES", "/loka/loka.es.crypt", "/StreamingAssets/loka/loka.es.crypt"},
    {3, "FR", "/loka/loka.fr.crypt", "/StreamingAssets/loka/loka.fr.crypt"},
    {4, "PT", "/loka/loka.pt.crypt", "/StreamingAssets/loka/loka.pt.crypt"},
    {5, "IT", "/loka/loka.it.crypt", "/StreamingAssets/loka/loka.it.crypt"},
}};

// The index of a language code (exact, case-sensitive); none for any other text.
constexpr std::optional<int> LanguageIndexOf(std::string_view code) {
  for (const Language& language : kLanguages)
    if (language.code == code) return language.index;
  return std::nullopt;
}

}  // namespace kst
