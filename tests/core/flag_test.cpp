// A flag is true only at -1 and false only at 0, and a flag can be asked only
// through those: a flag holding anything else is neither.
#include "core/flag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "support/case_names.h"

namespace kelvora {
namespace {

// `if (flag)` and a number taken for a flag would slip past the -1/0 rule.
static_assert(!std::is_convertible_v<Flag, bool>);
static_assert(!std::is_constructible_v<bool, Flag>);
static_assert(!std::is_convertible_v<Flag, int>);
static_assert(!std::is_convertible_v<int, Flag>);
static_assert(Flag{} == kFalse);

struct FlagCase {
  const char* name;
  std::int16_t stored;
  bool isTrue;
  bool isFalse;
};

class FlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagTest, IsTrueOnlyAtMinusOneAndFalseOnlyAtZero) {
  const FlagCase& c = GetParam();
  const Flag f{c.stored};
  EXPECT_EQ(isTrue(f), c.isTrue);
  EXPECT_EQ(isFalse(f), c.isFalse);
  EXPECT_EQ(f == kTrue, c.isTrue);
  EXPECT_EQ(f == kFalse, c.isFalse);
  EXPECT_EQ(f.stored(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Stored, FlagTest,
                         ::testing::Values(FlagCase{"MinusOne", -1, true, false}, FlagCase{"Zero", 0, false, true},
                                           FlagCase{"One", 1, false, false}, FlagCase{"Smallest", -32768, false, false},
                                           FlagCase{"Largest", 32767, false, false}),
                         test::RowName());

TEST(Flag, FromABoolStoresMinusOneOrZero) {
  EXPECT_EQ(toFlag(true).stored(), -1);
  EXPECT_EQ(toFlag(false).stored(), 0);
}

}  // namespace
}  // namespace kelvora
