/*
 * Translates marker keywords to and from their text by searching one table in both directions, so
 * one entry serves reading and printing alike.
 */
#include "markers/MarkerLine.h"

#include <array>

namespace kst {
namespace {

struct KeywordName {
  MarkerKeyword keyword;
  std::string_view text;
};

constexpr std::array kKeywords = {
    KeywordName{MarkerKeyword::City, "TYPE_CITY"},
    KeywordName{MarkerKeyword::Sign, "TYPE_SIGN"},
    KeywordName{MarkerKeyword::SignHigh, "TYPE_SIGNHIGH"},
    KeywordName{MarkerKeyword::SignSat, "TYPE_SIGNSAT"},
    KeywordName{MarkerKeyword::Disaster, "TYPE_DISASTER"},
};

}  // namespace

std::optional<MarkerKeyword> MarkerKeywordOf(std::string_view field) {
  // Whole fields are compared, so "TYPE_SIGN" does not take "TYPE_SIGNHIGH" and the table's order
  // is free.
  for (const KeywordName& k : kKeywords)
    if (k.text == field) return k.keyword;
  return std::nullopt;
}

std::string_view MarkerKeywordText(MarkerKeyword keyword) {
  for (const KeywordName& k : kKeywords)
    if (k.keyword == keyword) return k.text;
  return {};
}

}  // namespace kst
