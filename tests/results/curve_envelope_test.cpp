#include "results/curve_envelope.h"

#include <gtest/gtest.h>

namespace kelvora::results {
namespace {

std::vector<CurvePoint> thinned(int count, std::size_t limit) {
  CurveBuffer buffer(limit);
  for (int i = 0; i < count; ++i) buffer.add({static_cast<double>(i), 12.0 - i * 1e-6, 2.0});
  return buffer.points();
}

TEST(CurveBuffer, KeepsEveryPointUpToTheLimit) {
  const auto points = thinned(100, 100);
  ASSERT_EQ(points.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(points[static_cast<std::size_t>(i)].seconds, i);
}

TEST(CurveBuffer, AMillionPointsAreThinnedEvenlyToTheLimitWithFirstAndLast) {
  for (const int count : {1'000'000, 1'000'001, 4097}) {
    const auto points = thinned(count, 1000);
    ASSERT_LE(points.size(), 1001u) << count;
    ASSERT_GE(points.size(), 500u) << count;
    EXPECT_EQ(points.front().seconds, 0);
    EXPECT_EQ(points.back().seconds, count - 1);
    const double stride = points[1].seconds - points[0].seconds;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
      ASSERT_EQ(points[i].seconds - points[i - 1].seconds, stride) << count << " at " << i;
  }
}

}  // namespace
}  // namespace kelvora::results
