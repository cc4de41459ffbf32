// The graph window's column headers as painted at 640 x 480: every header shows
// whole inside its section, its units' brackets too.
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QStringList>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <algorithm>

#include "results/live_runs.h"
#include "ui/graph_window.h"

namespace kelvora {
namespace {

constexpr int kClear = 2;  // px at each side of a section without ink

TEST(GraphHeader, EveryHeaderShowsWholeInsideItsSectionAt640x480) {
  State state;
  state.Tables.fill();
  LiveRuns live;
  GraphWindow window(live, state, nullptr);
  window.resize(640, 480);
  window.show();
  QHeaderView& header = *window.table().horizontalHeader();
  ASSERT_EQ(header.logicalDpiX(), 96);
  const QImage image = header.grab().toImage();
  const QFontMetrics fm = header.fontMetrics();
  for (int c = 0; c < header.count(); ++c) {
    const QString text = window.table().horizontalHeaderItem(c)->text();
    const int left = header.sectionViewportPosition(c);
    const int right = left + header.sectionSize(c) - 1;
    // The text's dark ink; the section lines are light.
    int first = right + 1, last = left - 1, top = image.height(), bottom = -1;
    for (int x = left; x <= right; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128) {
          first = std::min(first, x), last = std::max(last, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
      widest = std::max(widest, fm.tightBoundingRect(line).width());
    const std::string name = text.toStdString();
    EXPECT_NEAR(last - first + 1, widest, 2) << name;  // neither cut nor elided
    EXPECT_GE(first - left, kClear) << name;
    EXPECT_GE(right - last, kClear) << name;
    EXPECT_GE(top, kClear) << name;
    EXPECT_LE(bottom, image.height() - 1 - kClear) << name;
  }
}

}  // namespace
}  // namespace kelvora
