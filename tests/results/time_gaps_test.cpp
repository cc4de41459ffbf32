#include "results/time_gaps.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {
namespace {

std::string stamp(int n) { return "line " + std::to_string(n); }

// More gaps than are kept: the longest are listed in the order of the file, and
// the list says that there were more.
TEST(GapFinder, KeepsTheLongestGapsInFileOrderAndTellsOfTheRest) {
  GapFinder finder;
  std::vector<TimeGap> longest;
  for (int i = 0; i < 100; ++i) {
    const std::int64_t seconds = i % 4 == 0 ? 1000 + i : 1;
    finder.add(seconds, stamp(i), stamp(i + 1));
    if (seconds > 1 && i >= 20) longest.push_back({stamp(i), stamp(i + 1), seconds});
  }
  EXPECT_EQ(finder.samplePeriod(), 1);
  EXPECT_EQ(finder.gaps(), longest);
  EXPECT_TRUE(finder.moreGaps());
}

TEST(GapFinder, AllTheGapsKeptAreNotMore) {
  GapFinder finder;
  for (int i = 0; i < 100; ++i) finder.add(i == 50 ? 11 : 1, stamp(i), stamp(i + 1));
  ASSERT_EQ(finder.gaps().size(), 1u);
  EXPECT_EQ(finder.gaps()[0].seconds, 11);
  EXPECT_FALSE(finder.moreGaps());
}

}  // namespace
}  // namespace kelvora
