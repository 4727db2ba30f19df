/*
 * Formats numbers by first turning them into a Decimal, a string of digits plus a scale, and then
 * placing the point by hand. std::to_chars supplies the digits: the shortest that round-trip for
 * Shortest, a set count for Fixed. Fixed then rounds once more in RoundDigits, on decimal digits
 * rather than on the binary value. Both deal with NaN and infinities first, because FromScientific
 * understands finite output only. Integer skips the Decimal and pads the digits directly.
 */
#include "platform/text/NumberFormatter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"

namespace kst {
namespace {

// Most digits that make every float / double round-trip; the positional form stays in use up to
// this many integer digits.
constexpr int kFloatRoundTripDigits = 9;
constexpr int kDoubleRoundTripDigits = 17;
// Significant digits a value is reduced to before a decimals pattern rounds it.
constexpr int kFloatPatternDigits = 7;
constexpr int kDoublePatternDigits = 15;
// Largest decimals count a pattern may ask for.
constexpr int kMaxDecimals = 100;

// Decimal digits of a finite value: value = 0.digits × 10^scale; digits empty for zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  // 123.45 is held as digits "12345" with scale 3. Trailing zeros are not stored, so the writers
  // below put them back.
  int scale = 0;
};

// Splits to_chars' scientific output "-d.ddde±xx" into digits and scale, dropping trailing zeros.
Decimal FromScientific(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  const int exponent = std::atoi(std::string(text.substr(i + 1)).c_str());
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // The point moves from behind the first digit to before it, so the exponent grows by one:
  // "1.25e+02" becomes "125" with scale 3.
  d.scale = d.digits.empty() ? 0 : exponent + 1;
  return d;
}

template <typename Real>
Decimal ShortestDigits(Real value) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  Decimal d = FromScientific(std::string_view(buffer, size_t(r.ptr - buffer)));
  // signbit also sees the sign of -0, which a test for value < 0 would miss.
  d.negative = std::signbit(value);
  return d;
}

template <typename Real>
Decimal SignificantDigits(Real value, int count) {
  char buffer[64];
  // The precision counts digits after the point and one stands before it, hence count - 1.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                               count - 1);
  Decimal d = FromScientific(std::string_view(buffer, size_t(r.ptr - buffer)));
  d.negative = std::signbit(value);
  return d;
}

// Returns null for a finite value, which tells the caller to go on.
template <typename Real>
const char* SpecialText(Real value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return nullptr;
}

void AppendExponent(std::string& out, int exponent) {
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  const std::string digits = std::to_string(std::abs(exponent));
  // Pads to two digits: 5 becomes "05", while 123 stays as it is.
  if (digits.size() < 2) out.push_back('0');
  out += digits;
}

template <typename Real>
std::string ShortestImpl(Real value, int roundTripDigits) {
  if (const char* special = SpecialText(value)) return special;
  const Decimal d = ShortestDigits(value);
  std::string out = d.negative ? "-" : "";
  if (d.digits.empty()) return out + "0";

  const int count = static_cast<int>(d.digits.size());
  // The scale is one more than the exponent printed. For floats, 1e9f has scale 10, above 9, and
  // prints "1E+09". At the small end, 0.0001 has scale -3 and stays positional, while 0.00001 has
  // -4 and doesn't.
  if (d.scale > std::max(count, roundTripDigits) || d.scale < -3) {
    out.push_back(d.digits[0]);
    if (count > 1) out.append(".").append(d.digits, 1);
    AppendExponent(out, d.scale - 1);
    return out;
  }
  if (d.scale <= 0) {
    // A scale of -3 puts three zeros after the point: "1" becomes "0.0001".
    out.append("0.").append(size_t(-d.scale), '0').append(d.digits);
    return out;
  }
  if (d.scale >= count) {
    out.append(d.digits).append(size_t(d.scale - count), '0');
    return out;
  }
  // The point falls inside the digits: "12345" with scale 3 becomes "123.45".
  out.append(d.digits, 0, size_t(d.scale)).append(".").append(d.digits, size_t(d.scale));
  return out;
}

// Keeps the digits up to decimal position `keep` (digits before it count from the first
// significant digit) and rounds half away from zero on the first dropped digit.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // With keep at 0 the first digit itself decides: 0.006 at two decimals rounds up to 0.01. Below
  // 0 the first dropped position is a zero before the stored digits, so the value rounds down to
  // nothing.
  const bool up = keep >= 0 && d.digits[size_t(keep)] >= '5';
  d.digits.resize(size_t(std::max(keep, 0)));
  if (up) {
    // Carries through nines. 9.996 at two decimals keeps "999", which turns to "000"; a leading 1
    // is then inserted and the scale rises from 1 to 2, giving 10.00.
    int k = keep - 1;
    while (k >= 0 && d.digits[size_t(k)] == '9') d.digits[size_t(k--)] = '0';
    if (k >= 0) {
      ++d.digits[size_t(k)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Restores the form of zero, so FixedImpl writes a single "0" before the point.
  if (d.digits.empty()) d.scale = 0;
}

template <typename Real>
std::string FixedImpl(Real value, int decimals, int patternDigits) {
  KST_ASSERT(decimals >= 0 && decimals <= kMaxDecimals,
             "NumberFormatter::Fixed: decimals must lie in 0..100");
  if (const char* special = SpecialText(value)) return special;
  Decimal d = SignificantDigits(value, patternDigits);
  // `scale` digits stand before the point, so the last one shown is at scale + decimals. The sum
  // can be negative for small values.
  RoundDigits(d, d.scale + decimals);

  std::string out = d.negative ? "-" : "";
  // Positions outside the stored digits read as zero. For 0.05, digits "5" with scale -1, the two
  // decimals are positions -1 and 0, giving "05".
  auto digitAt = [&](int position) {
    return position >= 0 && position < static_cast<int>(d.digits.size())
               ? d.digits[size_t(position)]
               : '0';
  };
  if (d.scale <= 0) out.push_back('0');
  for (int k = 0; k < d.scale; ++k) out.push_back(digitAt(k));
  if (decimals > 0) out.push_back('.');
  for (int k = 0; k < decimals; ++k) out.push_back(digitAt(d.scale + k));
  return out;
}

}  // namespace

std::string NumberFormatter::Shortest(float value) {
  return ShortestImpl(value, kFloatRoundTripDigits);
}

std::string NumberFormatter::Shortest(double value) {
  return ShortestImpl(value, kDoubleRoundTripDigits);
}

std::string NumberFormatter::Fixed(float value, int decimals) {
  return FixedImpl(value, decimals, kFloatPatternDigits);
}

std::string NumberFormatter::Fixed(double value, int decimals) {
  return FixedImpl(value, decimals, kDoublePatternDigits);
}

std::string NumberFormatter::Integer(std::int64_t value, int minDigits) {
  KST_ASSERT(minDigits >= 1 && minDigits <= kMaxDecimals,
             "NumberFormatter::Integer: minDigits must lie in 1..100");
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view text(buffer, size_t(r.ptr - buffer));
  std::string out;
  // The sign is taken off the text, not the value, because negating the smallest 64-bit integer
  // would overflow. It also doesn't count toward minDigits.
  if (!text.empty() && text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  if (static_cast<int>(text.size()) < minDigits) out.append(size_t(minDigits) - text.size(), '0');
  out.append(text);
  return out;
}

}  // namespace kst
