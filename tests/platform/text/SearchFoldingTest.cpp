#include "platform/text/SearchFolding.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

struct FoldCase {
  const char* text;
  const char* folded;
};

TEST(SearchFolding, LowerCasesDropsAccentsAndJoinsSeparators) {
  const FoldCase cases[] = {
      {"São Paulo", "sao paulo"},
      {"sao paulo", "sao paulo"},
      {"Köln", "koln"},
      {"KÖLN", "koln"},
      {"Straße", "strasse"},
      {"Łódź", "lodz"},
      {"Ærøskøbing", "aeroskobing"},
      {"Hồ Chí Minh", "ho chi minh"},
      {"Saint-Étienne", "saint etienne"},
      {"L'Aquila", "l aquila"},
      {"  New   York\t", "new york"},
      {"Sa\xCC\x83o Paulo", "sao paulo"},  // the tilde as a combining mark
      {"Αθήνα", "αθήνα"},                  // other scripts keep their letters, lower-cased
      {"МОСКВА", "москва"},
      {"東京", "東京"},
      {"", ""},
      {" - ' ", ""},
      {"\xFF"
       "abc",
       "\xEF\xBF\xBD"
       "abc"},  // ill-formed UTF-8 as the replacement character
  };
  for (const FoldCase& c : cases) EXPECT_EQ(SearchFolding::Fold(c.text), c.folded) << c.text;
}

}  // namespace
}  // namespace kst
