#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include <gtest/gtest.h>

namespace kst::test {

// A test name from free text: letters and digits kept, every other run of characters one "_"
// (ctest and --gtest_filter take only those); "Case" for empty text.
inline std::string CaseNameFrom(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word) {
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += c;
  }
  return name.empty() ? "Case" : name;
}

// The name generator of every parameterised suite: its cases carry a `name` field, or are texts
// themselves (a command name, a scene name) or whole numbers (a line count):
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(kCases), test::CaseName());
// The names then stay the same from run to run and select a case with ctest -R.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    if constexpr (std::is_convertible_v<const Case&, std::string_view>) {
      return CaseNameFrom(info.param);
    } else if constexpr (std::is_integral_v<Case>) {
      return (info.param < 0 ? "Minus" : "") +
             std::to_string(info.param < 0 ? -info.param : info.param);
    } else {
      return CaseNameFrom(info.param.name);
    }
  }
};

}  // namespace kst::test
