/*
 * Turns an instant into text by walking a pattern once from left to right. ExpandStandard first
 * replaces an empty or one-letter pattern by its full custom pattern. Format then copies quoted
 * and escaped text and hands runs of a letter to AppendField, which writes the field or reports
 * that the letter is none. Numbers go through NumberFormatter and names through Calendar, so the C
 * locale plays no part.
 */
#include "platform/text/DateTimeFormat.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormatter.h"

namespace kst {
namespace {

struct StandardPattern {
  char letter;
  std::string_view pattern;
};

// These patterns must be longer than one character to be read as custom ones. Quoted parts such as
// 'T' and 'GMT' keep their letters from being taken for fields.
constexpr std::array kStandardPatterns = {
    StandardPattern{'d', "M/d/yyyy"},
    StandardPattern{'D', "dddd, MMMM d, yyyy"},
    StandardPattern{'f', "dddd, MMMM d, yyyy h:mm tt"},
    StandardPattern{'F', "dddd, MMMM d, yyyy h:mm:ss tt"},
    StandardPattern{'g', "M/d/yyyy h:mm tt"},
    StandardPattern{'G', "M/d/yyyy h:mm:ss tt"},
    StandardPattern{'m', "MMMM d"},
    StandardPattern{'M', "MMMM d"},
    StandardPattern{'t', "h:mm tt"},
    StandardPattern{'T', "h:mm:ss tt"},
    StandardPattern{'y', "MMMM yyyy"},
    StandardPattern{'Y', "MMMM yyyy"},
    StandardPattern{'s', "yyyy'-'MM'-'dd'T'HH':'mm':'ss"},
    StandardPattern{'u', "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"},
    StandardPattern{'o', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff"},
    StandardPattern{'O', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff"},
    StandardPattern{'r', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"},
    StandardPattern{'R', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"},
};

constexpr int kMaxFractionDigits = 7;

std::string_view ExpandStandard(std::string_view pattern) {
  if (pattern.empty()) pattern = "G";
  // The length alone decides: "d" is looked up in the table, while "dd" and "%d" pass through as
  // custom patterns.
  if (pattern.size() != 1) return pattern;
  for (const auto& standard : kStandardPatterns) {
    if (standard.letter == pattern[0]) return standard.pattern;
  }
  Fail("DateTimeFormat::Format: unknown standard pattern \"" + std::string(pattern) + "\"");
}

// Counts at least the character at `at`, which must lie inside the pattern, so Format moves
// forward after each field.
size_t RunLength(std::string_view pattern, size_t at) {
  size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
  return end - at;
}

// Appends the field of `letter` repeated `count` times; false when the letter is no field.
bool AppendField(std::string& out, const DateTime& t, char letter, int count) {
  // `digits` is a minimum: shorter values get leading zeros and longer ones are not cut.
  const auto number = [&](std::int64_t value, int digits) {
    out += NumberFormatter::Integer(value, digits);
  };
  switch (letter) {
    case 'd':
      if (count <= 2) {
        number(t.Day(), count);
      } else {
        out += count == 3 ? Calendar::AbbreviatedDayName(t.DayOfWeek())
                          : Calendar::DayName(t.DayOfWeek());
      }
      return true;
    case 'M':
      if (count <= 2) {
        number(t.Month(), count);
      } else {
        out +=
            count == 3 ? Calendar::AbbreviatedMonthName(t.Month()) : Calendar::MonthName(t.Month());
      }
      return true;
    case 'y':
      // For 2007, "y" gives 7, "yy" gives 07, "yyyy" gives 2007 and "yyyyy" gives 02007. The run
      // is not capped, so Integer's limit of 100 digits applies to it.
      number(count <= 2 ? t.Year() % 100 : t.Year(), count);
      return true;
    case 'H':
      // Longer runs count as two, so "HHH" prints the same as "HH".
      number(t.Hour(), std::min(count, 2));
      return true;
    case 'h':
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      number(t.Hour() % 12 == 0 ? 12 : t.Hour() % 12, std::min(count, 2));
      return true;
    case 'm':
      number(t.Minute(), std::min(count, 2));
      return true;
    case 's':
      number(t.Second(), std::min(count, 2));
      return true;
    case 't': {
      const std::string_view designator = t.Hour() < 12 ? "AM" : "PM";
      out += count == 1 ? designator.substr(0, 1) : designator;
      return true;
    }
    case 'f':
    case 'F': {
      KST_ASSERT(count <= kMaxFractionDigits, "DateTimeFormat::Format: at most 7 fraction digits");
      // The ticks within the second, padded to seven digits, are the decimal fraction itself.
      // Cutting the string therefore drops digits without rounding: 450000 ticks give "0450000",
      // of which "ff" keeps "04".
      std::string digits = NumberFormatter::Integer(t.ticks() % DateTime::kTicksPerSecond, 7);
      digits.resize(size_t(count));
      if (letter == 'F') {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        // With "ss.FFF" a whole second prints as "05", not "05.". The test looks at the output, so
        // a point that came from quoted text goes too.
        if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
      }
      out += digits;
      return true;
    }
    case 'z':
    case 'K':
      Fail("DateTimeFormat::Format: instants carry no time zone");
    default:
      return false;
  }
}

}  // namespace

std::string DateTimeFormat::Format(const DateTime& instant, std::string_view pattern) {
  pattern = ExpandStandard(pattern);
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      // Searches for the same kind of quote that opened the text, so the other kind can stand
      // inside it. A backslash between quotes is copied like other characters.
      const size_t close = pattern.find(c, i + 1);
      KST_ASSERT(close != std::string_view::npos, "DateTimeFormat::Format: unclosed quote");
      out.append(pattern.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\') {
      KST_ASSERT(i + 1 < pattern.size(), "DateTimeFormat::Format: pattern ends in a backslash");
      out.push_back(pattern[i + 1]);
      i += 2;
    } else if (c == '%' && i + 1 < pattern.size()) {
      // "%d" is the one-letter field d inside a custom pattern.
      if (!AppendField(out, instant, pattern[i + 1], 1)) out.push_back(pattern[i + 1]);
      i += 2;
    } else {
      const size_t run = RunLength(pattern, i);
      if (AppendField(out, instant, c, int(run))) {
        i += run;
      } else {
        // Not a field, so one character is copied. A "%" at the end of a longer pattern also lands
        // here and prints as itself.
        out.push_back(c);
        ++i;
      }
    }
  }
  return out;
}

}  // namespace kst
