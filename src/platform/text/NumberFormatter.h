#pragma once

#include <cstdint>
#include <string>

namespace kst {

// Locale-independent number formatting under the "en-US" culture rules: "." as decimal point,
// "-" as minus sign, no digit grouping, "NaN", "Infinity" and "-Infinity" for the special
// values. Nothing here reads the C locale.
class NumberFormatter {
 public:
  // The shortest text that reads back as the same value (the general form a number gets when it
  // is turned into text without a pattern): 0.1f → "0.1", 3.0f → "3", -0.0f → "-0",
  // 1e-5f → "1E-05", 1.5e10f → "1.5E+10".
  //
  // The digits are the shortest round-trip digits d₁…dₙ with decimal exponent e (value =
  // d₁.d₂…dₙ × 10^e); among equally short candidates the nearest wins, and a candidate exactly
  // halfway to a neighbour counts when it reads back to this value (ties go to the even
  // mantissa: 1234567936f prints "1.234568E+09"). Positional form is used while -5 < e < max(n, P),
  // where P is 9 for float and 17 for double; otherwise the form is d₁[.d₂…dₙ]E±XX with at least
  // two exponent digits. So floats switch to an exponent from 1E+09 up (123456792f prints
  // "123456790", 1e9f prints "1E+09"), doubles from 1E+17 up (1e16 prints "10000000000000000"), and
  // both below 0.0001 (0.0001 prints "0.0001", 0.00001 prints "1E-05"). A positional form pads with
  // zeros where the shortest digits end before the decimal point.
  static std::string Shortest(float value);
  static std::string Shortest(double value);

  // A fixed number of decimals, as the pattern "0.00" (decimals = 2) or "0" (decimals = 0)
  // formats: the value is first rounded to nearest at 7 significant digits (float) or 15
  // (double), and those digits are then rounded half away from zero at the last decimal shown.
  // So 0.125f gives "0.13", 2.675f (stored as 2.67499995…) gives "2.68", and 123456789f with
  // "0.00" gives "123456800.00". A negative value that rounds to zero keeps its sign ("-0.00"),
  // as does -0.
  static std::string Fixed(float value, int decimals);
  static std::string Fixed(double value, int decimals);

  // A whole number with at least minDigits digits, as the patterns "0", "00", "000" format:
  // Integer(7, 2) → "07", Integer(-5, 2) → "-05", Integer(1234, 2) → "1234".
  static std::string Integer(std::int64_t value, int minDigits = 1);
};

}  // namespace kst
