#pragma once

#include <string>
#include <string_view>

namespace kst {

// Folds text for searching by name, so that what people type finds what is written: letters
// become lower case and Latin letters lose their accents ("São Paulo" and "sao paulo" both fold
// to "sao paulo", "Köln" to "koln", "Straße" to "strasse", "Łódź" to "lodz"); runs of white
// space, hyphens and apostrophes become one space and the ends are trimmed. Letters of other
// scripts are kept as they are (lower-cased where they have case: Greek, Cyrillic). Ill-formed
// UTF-8 is folded as its replacement characters.
class SearchFolding {
 public:
  static std::string Fold(std::string_view text);
};

}  // namespace kst
