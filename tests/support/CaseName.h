#pragma once

#include <string>
#include <string_view>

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

// The name generator of every parameterised suite whose cases carry a `name` field:
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(kCases), test::CaseName());
// The names then stay the same from run to run and select a case with ctest -R.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return CaseNameFrom(info.param.name);
  }
};

}  // namespace kst::test
