/*
 * Checks JsonDepthWithin, which tells whether the brackets of a JSON text nest no deeper than a
 * bound. One parameterised test runs over a table of texts; brackets inside strings and comments
 * must not count.
 */
#include "platform/text/JsonDepth.h"

#include <gtest/gtest.h>

#include <string>
#include "support/CaseName.h"

namespace kst {
namespace {

struct DepthCase {
  const char* name;
  std::string text;
  int maxDepth;
  bool within;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name on a failure, not
// the text, which is a million characters long in one case.
void PrintTo(const DepthCase& c, std::ostream* os) {
  *os << c.name;
}

class JsonDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepthTest, CountsOnlyTheBracketsOfTheStructure) {
  EXPECT_EQ(JsonDepthWithin(GetParam().text, GetParam().maxDepth), GetParam().within);
}

// The bound is inclusive: object, array, object makes 3 and passes, one more array makes 4.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDepthTest,
    ::testing::Values(DepthCase{"AtTheBound", R"({"a": [{"b": 1}]})", 3, true},
                      DepthCase{"OneBeyond", R"({"a": [{"b": [1]}]})", 3, false},
                      DepthCase{"SiblingsDoNotAddUp", R"([[1], [2], [3], {"x": 1}])", 2, true},
                      DepthCase{"BracketsInStrings", R"(["[[[[", "{{{\"[[[", "\\"])", 1, true},
                      DepthCase{"BracketsInComments", "[ // [[[[ \"\n /* {{{{ \" */ 1]", 1, true},
                      DepthCase{"MillionOpenings", std::string(1000000, '['), 64, false},
                      DepthCase{"UnclosedStringEndsTheText", R"(["[[[[)", 1, true},
                      DepthCase{"Empty", "", 0, true}),
    test::CaseName());

}  // namespace
}  // namespace kst
