#include "history/capacity_trend.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/case_names.h"

namespace kelvora {
namespace {

struct PastTest {
  const char* started;
  double ah;
  TestState state = TestState::Complete;
};

struct TrendCase {
  const char* name;
  std::vector<PastTest> tests;
  std::size_t counted;
  std::optional<double> ahPer30Days;
  std::optional<double> percent;
};

class CapacityTrendCases : public ::testing::TestWithParam<TrendCase> {};

TEST_P(CapacityTrendCases, FitsTheLineOverTheCompleteTests) {
  const TrendCase& c = GetParam();
  std::vector<TestRow> rows;
  for (const PastTest& t : c.tests) {
    TestRow r;
    r.started = t.started;
    r.capacityAh = t.ah;
    r.state = t.state;
    rows.push_back(r);
  }
  const CapacityTrend trend = capacityTrend(rows);
  EXPECT_EQ(trend.tests, c.counted);
  ASSERT_EQ(trend.ahPer30Days.has_value(), c.ahPer30Days.has_value());
  if (c.ahPer30Days) {
    EXPECT_NEAR(*trend.ahPer30Days, *c.ahPer30Days, 1e-12);
  }
  ASSERT_EQ(trend.firstToLastPercent.has_value(), c.percent.has_value());
  if (c.percent) {
    EXPECT_NEAR(*trend.firstToLastPercent, *c.percent, 1e-12);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Trend, CapacityTrendCases,
    ::testing::Values(
        TrendCase{"two a month apart", {{"2024-01-01 10:00:00", 2.0}, {"2024-01-31 10:00:00", 1.9}}, 2, -0.1, -5},
        // x = 0, 1, 2 (in 30 days), y = 2.0, 1.8, 1.9: slope -0.1 / 2.
        TrendCase{"least squares, not first to last",
                  {{"2024-01-01 00:00:00", 2.0}, {"2024-01-31 00:00:00", 1.8}, {"2024-03-01 00:00:00", 1.9}},
                  3, -0.05, -5},
        // Across a leap day and a year's end: 60 days from 2023-12-31 is 2024-02-29.
        TrendCase{"calendar", {{"2023-12-31 12:00:00", 3.0}, {"2024-02-29 12:00:00", 2.7}}, 2, -0.15, -10},
        TrendCase{"given newest first", {{"2024-01-31 10:00:00", 1.9}, {"2024-01-01 10:00:00", 2.0}}, 2, -0.1, -5},
        TrendCase{"one test", {{"2024-01-01 10:00:00", 2.0}}, 1, std::nullopt, std::nullopt},
        TrendCase{"none", {}, 0, std::nullopt, std::nullopt},
        TrendCase{"two at one time", {{"2024-01-01 10:00:00", 2.0}, {"2024-01-01 10:00:00", 1.5}}, 2, std::nullopt, -25},
        TrendCase{"four minutes apart", {{"2024-01-01 10:00:00", 2.0}, {"2024-01-01 10:04:00", 1.9}}, 2, std::nullopt, -5},
        TrendCase{"a second short of a day",
                  {{"2024-01-01 10:00:00", 2.0}, {"2024-01-01 12:00:00", 1.8}, {"2024-01-02 09:59:59", 1.9}},
                  3, std::nullopt, -5},
        // x = 0, 1/30: slope -0.1 per day.
        TrendCase{"a day apart", {{"2024-01-01 10:00:00", 2.0}, {"2024-01-02 10:00:00", 1.9}}, 2, -3.0, -5},
        TrendCase{"running test left out",
                  {{"2024-01-01 10:00:00", 2.0}, {"2024-01-31 10:00:00", 1.9}, {"2024-03-01 10:00:00", 0, TestState::Running}},
                  2, -0.1, -5},
        TrendCase{"unreadable start left out", {{"2024-01-01 10:00:00", 2.0}, {"2024-13-01 10:00:00", 1.0}}, 1,
                  std::nullopt, std::nullopt},
        TrendCase{"first without capacity", {{"2024-01-01 10:00:00", 0}, {"2024-01-31 10:00:00", 1.0}}, 2, 1.0,
                  std::nullopt}),
    kelvora::test::RowName());
// clang-format on

TEST(CapacityTrend, NamesTheFirstAndLastTestByStart) {
  TestRow early;
  early.started = "2024-01-01 10:00:00";
  early.capacityAh = 2;
  early.state = TestState::Complete;
  TestRow late = early;
  late.started = "2024-06-01 10:00:00";
  late.capacityAh = 1.5;
  const CapacityTrend trend = capacityTrend({late, early});
  EXPECT_EQ(trend.first, early.started);
  EXPECT_EQ(trend.last, late.started);
  EXPECT_DOUBLE_EQ(trend.firstAh, 2);
  EXPECT_DOUBLE_EQ(trend.lastAh, 1.5);
}

// A lead-acid block tested under the cell's name between two runs of the pack:
// the trend is the pack's, the block counted apart; a row whose settings are not
// known stays in.
TEST(CapacityTrend, IsOverTheTestsOfTheLatestOnesSettings) {
  const TestSettings pack{"CC", "2.000", "10.000"};
  const auto row = [](const char* started, double ah, TestSettings settings) {
    TestRow r;
    r.started = started;
    r.capacityAh = ah;
    r.state = TestState::Complete;
    r.settings = std::move(settings);
    return r;
  };
  const CapacityTrend trend =
      capacityTrend({row("2024-01-01 10:00:00", 2.0, pack), row("2024-01-16 10:00:00", 70.2, {"CC", "5.000", "10.500"}),
                     row("2024-01-31 10:00:00", 1.9, {}), row("2024-03-01 10:00:00", 1.8, pack)});
  EXPECT_EQ(trend.tests, 3u);
  EXPECT_EQ(trend.otherSettings, 1u);
  EXPECT_EQ(trend.settings, pack);
  ASSERT_TRUE(trend.ahPer30Days);
  EXPECT_NEAR(*trend.ahPer30Days, -0.1, 1e-12);
  EXPECT_DOUBLE_EQ(trend.firstAh, 2.0);
  EXPECT_DOUBLE_EQ(trend.lastAh, 1.8);
}

TEST(CapacityTrend, StampSecondsTakesOnlyTheHistorysStamp) {
  EXPECT_EQ(stampSeconds("1970-01-02 00:00:01"), 86401);
  EXPECT_EQ(stampSeconds("2024/01/01 10:00:00"), std::nullopt);
  EXPECT_EQ(stampSeconds("2024-02-30 10:00:00"), std::nullopt);
  EXPECT_EQ(stampSeconds("2024-01-01 24:00:00"), std::nullopt);
  EXPECT_EQ(stampSeconds("2024-01-01 10:00"), std::nullopt);
}

}  // namespace
}  // namespace kelvora
