#include "history/capacity_trend.h"

#include <algorithm>
#include <cmath>

#include "core/calendar.h"

namespace kelvora {

namespace {

constexpr double kSecondsPer30Days = 30.0 * 24 * 3600;
constexpr std::int64_t kShortestTrendSeconds = 24 * 3600;

std::optional<int> digits(std::string_view s, std::size_t at, std::size_t count) {
  int n = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    n = n * 10 + (s[i] - '0');
  }
  return n;
}

struct Point {
  std::int64_t at = 0;
  double ah = 0;
  const TestRow* row = nullptr;
};

}  // namespace

std::optional<std::int64_t> stampSeconds(std::string_view s) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
  const auto year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
  const auto hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (!isRealDate(*year, *month, *day) || !isTimeOfDay(*hour, *minute, *second)) return std::nullopt;
  return secondsSinceEpoch({*year, *month, *day, *hour, *minute, *second});
}

CapacityTrend capacityTrend(const std::vector<TestRow>& tests) {
  std::vector<Point> points;
  for (const TestRow& t : tests) {
    if (t.state != TestState::Complete || !std::isfinite(t.capacityAh)) continue;
    if (const auto at = stampSeconds(t.started)) points.push_back({*at, t.capacityAh, &t});
  }
  CapacityTrend trend;
  if (points.empty()) return trend;
  std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.at < b.at; });
  trend.settings = points.back().row->settings;
  const auto otherKind = [&](const Point& p) { return !sameSettings(p.row->settings, trend.settings); };
  trend.otherSettings = static_cast<std::size_t>(std::count_if(points.begin(), points.end(), otherKind));
  points.erase(std::remove_if(points.begin(), points.end(), otherKind), points.end());
  trend.tests = points.size();
  trend.first = points.front().row->started;
  trend.last = points.back().row->started;
  trend.firstAh = points.front().ah;
  trend.lastAh = points.back().ah;
  if (points.size() < 2) return trend;
  if (trend.firstAh > 0) trend.firstToLastPercent = (trend.lastAh - trend.firstAh) / trend.firstAh * 100;
  // Times from the first start, in units of 30 days, keep the sums small.
  const double n = static_cast<double>(points.size());
  double meanX = 0;
  double meanY = 0;
  for (const Point& p : points) {
    meanX += static_cast<double>(p.at - points.front().at) / kSecondsPer30Days;
    meanY += p.ah;
  }
  meanX /= n;
  meanY /= n;
  double sxx = 0;
  double sxy = 0;
  for (const Point& p : points) {
    const double dx = static_cast<double>(p.at - points.front().at) / kSecondsPer30Days - meanX;
    sxx += dx * dx;
    sxy += dx * (p.ah - meanY);
  }
  // Tests within a day of each other say nothing of how the cell ages: a slope
  // over minutes would be read as Ah per month.
  if (points.back().at - points.front().at >= kShortestTrendSeconds && sxx > 0) trend.ahPer30Days = sxy / sxx;
  return trend;
}

}  // namespace kelvora
