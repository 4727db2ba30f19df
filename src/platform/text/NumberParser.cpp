#include "platform/text/NumberParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/text/Ascii.h"

namespace kst {
namespace {

// A scanned number: value = 0.digits × 10^scale, digits without leading or trailing zeros
// (empty for zero).
struct ScannedNumber {
  bool negative = false;
  std::string digits;
  std::int64_t scale = 0;
};

constexpr auto IsWhite = Ascii::IsWhite;
constexpr auto IsDigit = Ascii::IsDigit;

// Exponents beyond this bound are saturated; every finite double lies far inside it.
constexpr std::int64_t kExponentLimit = 100000;

// Reads a whole number of the given styles; the grammar follows the culture's number rules:
// [white][sign] digits[,digits…][.digits][e[sign]digits] [white][sign][white].
std::optional<ScannedNumber> Scan(std::string_view s, NumberStyles styles) {
  ScannedNumber n;
  size_t i = 0;
  bool signSeen = false;
  auto takeSign = [&](size_t& at) {
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
      n.negative = s[at] == '-';
      signSeen = true;
      ++at;
      return true;
    }
    return false;
  };

  // Leading part: white space is skipped only before the sign ("- 5" is not a number).
  while (i < s.size()) {
    if (IsWhite(s[i]) && HasStyle(styles, NumberStyles::AllowLeadingWhite) && !signSeen) {
      ++i;
    } else if (!signSeen && HasStyle(styles, NumberStyles::AllowLeadingSign) && takeSign(i)) {
    } else {
      break;
    }
  }

  std::string all;  // integer digits followed by fraction digits
  size_t integerDigits = 0;
  bool anyDigit = false;
  bool decimalSeen = false;
  while (i < s.size()) {
    const char c = s[i];
    if (IsDigit(c)) {
      anyDigit = true;
      all.push_back(c);
      if (!decimalSeen) ++integerDigits;
    } else if (c == '.' && !decimalSeen && HasStyle(styles, NumberStyles::AllowDecimalPoint)) {
      decimalSeen = true;
    } else if (c == ',' && anyDigit && !decimalSeen &&
               HasStyle(styles, NumberStyles::AllowThousands)) {
      // A digit-group separator: ignored.
    } else {
      break;
    }
    ++i;
  }
  if (!anyDigit) return std::nullopt;

  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E') &&
      HasStyle(styles, NumberStyles::AllowExponent)) {
    size_t j = i + 1;
    bool negativeExponent = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
    if (j < s.size() && IsDigit(s[j])) {
      for (; j < s.size() && IsDigit(s[j]); ++j) {
        if (exponent < kExponentLimit) exponent = exponent * 10 + (s[j] - '0');
      }
      exponent = std::min(exponent, kExponentLimit);
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
    // Without a digit the "e" is not consumed, and the text fails below.
  }

  // Trailing part: white space, and one trailing sign if none led.
  while (i < s.size()) {
    if (IsWhite(s[i]) && HasStyle(styles, NumberStyles::AllowTrailingWhite)) {
      ++i;
    } else if (!signSeen && HasStyle(styles, NumberStyles::AllowTrailingSign) && takeSign(i)) {
    } else {
      return std::nullopt;
    }
  }

  const size_t firstNonZero = all.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return n;  // zero, sign kept
  const size_t lastNonZero = all.find_last_not_of('0');
  n.digits = all.substr(firstNonZero, lastNonZero - firstNonZero + 1);
  n.scale =
      static_cast<std::int64_t>(integerDigits) - static_cast<std::int64_t>(firstNonZero) + exponent;
  return n;
}

template <typename Int>
std::optional<Int> ToInteger(std::string_view text, NumberStyles styles) {
  const auto n = Scan(text, styles);
  if (!n) return std::nullopt;
  if (n->digits.empty()) return Int{0};
  // A fraction (digits beyond the decimal point, which are never zeros here) is not whole.
  if (n->scale < static_cast<std::int64_t>(n->digits.size())) return std::nullopt;
  if (n->scale > std::numeric_limits<std::uint64_t>::digits10) return std::nullopt;

  using Unsigned = std::make_unsigned_t<Int>;
  const std::uint64_t limit = n->negative
                                  ? static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + 1
                                  : static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
  std::uint64_t magnitude = 0;
  for (std::int64_t k = 0; k < n->scale; ++k) {
    const unsigned digit =
        k < static_cast<std::int64_t>(n->digits.size()) ? unsigned(n->digits[size_t(k)] - '0') : 0;
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  const Unsigned bits = n->negative ? Unsigned(~Unsigned(magnitude) + 1) : Unsigned(magnitude);
  return static_cast<Int>(bits);
}

struct SymbolValue {
  std::string_view name;
  bool isNaN;
};
constexpr std::array kSymbols = {SymbolValue{"Infinity", false}, SymbolValue{"\u221E", false},
                                 SymbolValue{"NaN", true}};

template <typename Real>
std::optional<Real> ParseSymbol(std::string_view text) {
  text = Ascii::Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  for (const auto& symbol : kSymbols) {
    if (!Ascii::EqualsIgnoreCase(text, symbol.name)) continue;
    if (symbol.isNaN) return std::numeric_limits<Real>::quiet_NaN();
    const Real inf = std::numeric_limits<Real>::infinity();
    return negative ? -inf : inf;
  }
  return std::nullopt;
}

// Every digit past this many cannot change the rounding of a double (767 significant digits
// suffice); a longer tail is replaced by one sticky nonzero digit.
constexpr size_t kMaxSignificantDigits = 800;
// Beyond these decimal scales every value overflows to infinity or underflows to zero.
constexpr std::int64_t kMaxScale = 400;

template <typename Real>
std::optional<Real> ToReal(std::string_view text, NumberStyles styles) {
  const auto n = Scan(text, styles);
  if (!n) return ParseSymbol<Real>(text);
  const Real sign = n->negative ? Real(-1) : Real(1);
  if (n->digits.empty() || n->scale < -kMaxScale) return sign * Real(0);
  if (n->scale > kMaxScale) return sign * std::numeric_limits<Real>::infinity();

  std::string buffer = n->digits;
  if (buffer.size() > kMaxSignificantDigits) {
    buffer.resize(kMaxSignificantDigits);
    buffer.push_back('1');
  }
  buffer.push_back('e');
  buffer += std::to_string(n->scale - static_cast<std::int64_t>(buffer.size() - 1));
  Real value{};
  const auto result = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
  if (result.ec == std::errc::result_out_of_range) {
    return n->scale > 0 ? sign * std::numeric_limits<Real>::infinity() : sign * Real(0);
  }
  if (result.ec != std::errc()) return std::nullopt;
  return sign * value;
}

}  // namespace

std::optional<std::int16_t> NumberParser::ParseInt16(std::string_view text, NumberStyles styles) {
  return ToInteger<std::int16_t>(text, styles);
}

std::optional<std::int32_t> NumberParser::ParseInt32(std::string_view text, NumberStyles styles) {
  return ToInteger<std::int32_t>(text, styles);
}

std::optional<std::int64_t> NumberParser::ParseInt64(std::string_view text, NumberStyles styles) {
  return ToInteger<std::int64_t>(text, styles);
}

std::optional<float> NumberParser::ParseFloat(std::string_view text, NumberStyles styles) {
  return ToReal<float>(text, styles);
}

std::optional<double> NumberParser::ParseDouble(std::string_view text, NumberStyles styles) {
  return ToReal<double>(text, styles);
}

}  // namespace kst
