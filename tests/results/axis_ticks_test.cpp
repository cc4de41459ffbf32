#include "results/axis_ticks.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvora {
namespace {

std::vector<std::string> labels(const std::vector<AxisTick>& ticks) {
  std::vector<std::string> out;
  for (const AxisTick& t : ticks) out.push_back(t.label);
  return out;
}

TEST(AxisTicks, RoundStepsCoverTheRangeWithLabelsOfTheStepsDecimals) {
  EXPECT_EQ(labels(niceTicks(9.8, 12.7)),
            (std::vector<std::string>{"9.5", "10.0", "10.5", "11.0", "11.5", "12.0", "12.5", "13.0"}));
  EXPECT_EQ(labels(niceTicks(0, 61)), (std::vector<std::string>{"0", "20", "40", "60", "80"}));
  EXPECT_EQ(labels(niceTicks(0, 0.028)),
            (std::vector<std::string>{"0.000", "0.005", "0.010", "0.015", "0.020", "0.025", "0.030"}));
  EXPECT_EQ(labels(niceTicks(12.0, 12.001)), (std::vector<std::string>{"12.000", "12.001"}));
  EXPECT_EQ(labels(niceTicks(-2, 2)), (std::vector<std::string>{"-2", "-1", "0", "1", "2"}));
}

TEST(AxisTicks, AFlatOrBrokenRangeStillGivesAnAxis) {
  EXPECT_EQ(labels(niceTicks(2, 2)), (std::vector<std::string>{"1.4", "1.6", "1.8", "2.0", "2.2", "2.4", "2.6"}));
  const auto broken = niceTicks(std::numeric_limits<double>::quiet_NaN(), 1);
  ASSERT_GE(broken.size(), 2u);
  EXPECT_LT(broken.front().value, broken.back().value);
}

TEST(AxisTicks, AxesOfAOneLineOrFlatRunStandUpright) {
  // One line: no time has passed and, before the load is on, no current flows.
  EXPECT_EQ(labels(axisTicks(0, 0, true)).front(), "0.0");
  EXPECT_EQ(axisTicks(0, 0, true).back().value, 1.0);
  EXPECT_EQ(axisTicks(0, 0, true).front().value, 0.0);
  // A flat current starts from zero and shows its value inside the axis.
  const auto amps = axisTicks(2, 2, true);
  EXPECT_EQ(amps.front().value, 0.0);
  EXPECT_GT(amps.back().value, 2.0);
  // A flat voltage gets half a volt each side, not a span around zero.
  const auto volts = axisTicks(12.6, 12.6, false);
  EXPECT_GE(volts.front().value, 12.0);
  EXPECT_LT(volts.back().value, 13.3);
  // A span keeps its curve off the frame.
  const auto span = axisTicks(10, 12, false);
  EXPECT_LT(span.front().value, 10);
  EXPECT_GT(span.back().value, 12);
}

TEST(TimeUnit, FollowsTheLengthShown) {
  EXPECT_STREQ(timeUnitFor(0).symbol, "s");
  EXPECT_STREQ(timeUnitFor(120).symbol, "s");
  EXPECT_STREQ(timeUnitFor(121).symbol, "min");
  EXPECT_STREQ(timeUnitFor(7200).symbol, "min");
  EXPECT_STREQ(timeUnitFor(7201).symbol, "h");
  EXPECT_EQ(timeUnitFor(360000).seconds, 3600);
}

}  // namespace
}  // namespace kelvora
