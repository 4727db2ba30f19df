// The text lookup: ids to texts of the current language, fallbacks and placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationData.h"

namespace kst {
namespace {

// Slots of the LokaHT tables. German matters beyond its own language: its table supplies the
// fallback for texts that are empty elsewhere.
constexpr int kGerman = 0;
constexpr int kEnglish = 1;
constexpr int kFrench = 3;

// An application state with French selected and the German and French tables given.
struct Lookup {
  ApplicationData ado;
  // std::nullopt leaves a slot as it is before loading, which differs from a loaded table that
  // lacks the id.
  Lookup(std::optional<StringTable> german, std::optional<StringTable> french) {
    ado.LokaHT[kGerman] = std::move(german);
    ado.LokaHT[kFrench] = std::move(french);
    // The index alone picks the table, and the code below appears only in the fallback mark. Both
    // are set directly, so no SetLanguage logic takes part in these tests.
    ado.language = kFrench;
    ado.SelectedLanguage = "FR";
  }
};

// The fallback needs an id that exists in French with an empty text. A missing id gives "[ID]"
// even when German has it. For an empty one the result is the mark plus the German text, "[FR]" +
// "Deutsch", or the mark alone when German lacks the id; if German holds an empty text as well,
// the result is empty and has no mark.
TEST(LokaLookup, PlainLookupWithTheGermanFallback) {
  struct Case {
    const char* what;
    std::optional<StringTable> german;
    std::optional<StringTable> french;
    const char* expected;
  };
  const Case cases[] = {
      {"the French text", StringTable{{"ID", "Deutsch"}}, StringTable{{"ID", "Français"}},
       "Français"},
      {"missing in French", StringTable{{"ID", "Deutsch"}}, StringTable{{"OTHER", "x"}}, "[ID]"},
      {"no French table", StringTable{{"ID", "Deutsch"}}, std::nullopt, "[ID]"},
      {"empty in French, German text", StringTable{{"ID", "Deutsch"}}, StringTable{{"ID", ""}},
       "[FR]Deutsch"},
      {"empty in French and German", StringTable{{"ID", ""}}, StringTable{{"ID", ""}}, ""},
      {"empty in French, missing in German", StringTable{{"OTHER", "x"}}, StringTable{{"ID", ""}},
       "[FR]"},
      {"empty in French, no German table", std::nullopt, StringTable{{"ID", ""}}, "[FR]"},
  };
  for (const Case& c : cases) {
    Lookup lookup(c.german, c.french);
    EXPECT_EQ(lookup.ado.Loka("ID"), c.expected) << c.what;
  }
}

// The mark repeats SelectedLanguage letter for letter, without a check against the known codes,
// while the table still comes from the index.
TEST(LokaLookup, TheMarkOfTheFallbackIsTheSelectedCodeAsItWasGiven) {
  Lookup lookup(StringTable{{"ID", "Deutsch"}}, StringTable{{"ID", ""}});
  lookup.ado.SelectedLanguage = "xx";  // an unrecognised code leaves the index at French
  EXPECT_EQ(lookup.ado.Loka("ID"), "[xx]Deutsch");
}

TEST(LokaLookup, EveryLookupOfALanguageIndexOutsideTheTablesGivesTheBracketedId) {
  Lookup lookup(StringTable{{"ID", "Deutsch"}}, StringTable{{"ID", "Français"}});
  // One index below the tables, the first one past the slots 0 to 5, and one far beyond. Both the
  // plain form and the form with a value must check the range before they touch a slot.
  for (int index : {-1, 6, 100}) {
    lookup.ado.language = index;
    EXPECT_EQ(lookup.ado.Loka("ID"), "[ID]") << index;
    EXPECT_EQ(lookup.ado.Loka("ID", "a"), "[ID]") << index;
  }
}

// Each value gets one pass over the whole text, which replaces every occurrence of its
// placeholder. "%4-%3-%2-%1-%5" with three values becomes "%4-%3-%2-1-%5", then "%4-%3-2-1-%5",
// then "%4-3-2-1-%5"; placeholders without a value stay visible.
TEST(LokaLookup, ValuesReplaceTheirPlaceholders) {
  const StringTable french = {
      {"TWICE", "%1 et encore %1"},
      {"PAIR", "de %1 à %2"},
      {"FOUR", "%4-%3-%2-%1-%5"},
      {"EMPTY", ""},
      {"CHAIN", "<%1>"},
      {"PERCENT", "100 % de %1"},
  };
  // German has a text for "EMPTY" on purpose: if the forms with values used the fallback, that
  // case would show "[FR]Deutsch" instead of an empty text.
  Lookup lookup(StringTable{{"EMPTY", "Deutsch"}}, french);
  const ApplicationData& ado = lookup.ado;
  struct Case {
    const char* what;
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      {"one value, placeholder twice", ado.Loka("TWICE", "A"), "A et encore A"},
      {"two values", ado.Loka("PAIR", "Paris", "Rome"), "de Paris à Rome"},
      {"four values; %5 has none", ado.Loka("FOUR", "1", "2", "3", "4"), "4-3-2-1-%5"},
      {"three values", ado.Loka("FOUR", "1", "2", "3"), "%4-3-2-1-%5"},
      {"an empty value removes its placeholder", ado.Loka("PAIR", "", "Rome"), "de  à Rome"},
      {"missing id, two values", ado.Loka("NOPE", "a", "b"), "[NOPE]"},
      {"missing id, one value", ado.Loka("NOPE", "a"), "[NOPE]"},
      {"an empty text stays empty: no German fallback", ado.Loka("EMPTY", "a"), ""},
      // The passes run in order over the text so far: a first value holding "%2" is filled by
      // the second value.
      {"a value holding a later placeholder", ado.Loka("CHAIN", "%2", "x"), "<x>"},
      {"a value holding its own placeholder is not filled again", ado.Loka("CHAIN", "%1"), "<%1>"},
      {"a percent sign before a space stays", ado.Loka("PERCENT", "tout"), "100 % de tout"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Placeholders are matched as plain text, not as whole numbers, so "%1" also matches the start of
// "%10" and "%11". With the single value "x", "%11|%1" becomes "x1|x". Texts for this form can
// therefore rely on %1 to %9 only.
TEST(LokaLookup, TheArrayFormFillsOnePlaceholderPerValueInIncreasingOrder) {
  const StringTable english = {
      {"TEN", "%1 %2 %3 %4 %5 %6 %7 %8 %9 %10"},
      {"ELEVEN", "%11|%1"},
      {"TWO", "%1 and %2 and %3"},
  };
  ApplicationData ado;
  ado.LokaHT[kEnglish] = english;
  ado.language = kEnglish;
  // The tenth value never appears in the result: the first pass has already turned "%10" into
  // "a0", so the last pass finds nothing to replace.
  const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  struct Case {
    const char* what;
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      // "%1" goes first, so the tenth placeholder shows the first value followed by 0.
      {"ten values", ado.Loka("TEN", ten), "a b c d e f g h i a0"},
      {"eleven placeholders", ado.Loka("ELEVEN", std::vector<std::string>{"x"}), "x1|x"},
      {"fewer values than placeholders", ado.Loka("TWO", std::vector<std::string>{"1", "2"}),
       "1 and 2 and %3"},
      {"no values", ado.Loka("TWO", std::vector<std::string>{}), "%1 and %2 and %3"},
      {"missing id", ado.Loka("NOPE", ten), "[NOPE]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Covers the plain form, the form with a value and the array form on a fresh state. An empty slot
// must be treated like a missing id, because labels may ask for texts before the files are loaded.
TEST(LokaLookup, BeforeAnyTableIsLoadedEveryLookupGivesTheBracketedId) {
  ApplicationData ado;
  for (const auto& slot : ado.LokaHT) EXPECT_FALSE(slot.has_value());
  EXPECT_EQ(ado.Loka("APP_CANT_DOWNLOAD"), "[APP_CANT_DOWNLOAD]");
  EXPECT_EQ(ado.Loka("MENU_CACHE_BUTTON", "0.00"), "[MENU_CACHE_BUTTON]");
  EXPECT_EQ(ado.Loka("X", std::vector<std::string>{"1"}), "[X]");
}

}  // namespace
}  // namespace kst
