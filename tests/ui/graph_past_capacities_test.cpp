// The capacities of the cells' earlier tests below the graph window's table:
// real widgets on the offscreen platform, given what the program hands the
// window for the cell under test on each channel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "results/live_runs.h"
#include "support/case_names.h"
#include "ui/graph_window.h"
#include "ui/past_capacities.h"

namespace kelvora {
namespace {

class GraphPastTest : public ::testing::Test {
 protected:
  GraphPastTest() { state.Tables.fill(); }

  QStringList headers() {
    QStringList texts;
    for (int c = 0; c < window.table().columnCount(); ++c) texts << window.table().horizontalHeaderItem(c)->text();
    return texts;
  }

  // The window as it shows once the event loop laid it out again.
  QImage shown() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return window.grab().toImage();
  }

  State state;
  LiveRuns live;
  GraphWindow window{live, state, nullptr};
};

struct PastCase {
  const char* name;
  std::vector<PastCapacity> given;
  const char* text;
  const char* tip;
  friend std::ostream& operator<<(std::ostream& os, const PastCase& c) { return os << c.name; }
};

class GraphPastShown : public GraphPastTest, public ::testing::WithParamInterface<PastCase> {};

// The channel's line shows at most the three latest, the share of the rated
// capacity where one is known; its tooltip names the cell and the days. An
// empty list takes the line, and with it the lines' box, away again.
TEST_P(GraphPastShown, TheLatestThreeAndTheirDaysThenClearedAgain) {
  const Channel ch{2};
  window.show();
  window.setPastCapacities(ch, "cell7", GetParam().given);
  const QLabel& figures = window.pastCapacityLabel(ch);
  const bool any = !GetParam().given.empty();
  EXPECT_EQ(figures.text(), QString::fromUtf8(GetParam().text));
  EXPECT_EQ(figures.toolTip(), QString::fromUtf8(GetParam().tip));
  EXPECT_EQ(figures.isVisible(), any);
  EXPECT_EQ(window.pastCapacities().isVisible(), any);
  for (Channel other : kChannels) {
    if (other != ch) {
      EXPECT_FALSE(window.pastCapacityLabel(other).isVisible()) << channelName(other);
    }
  }

  window.setPastCapacities(ch, "cell7", {});
  EXPECT_EQ(figures.text(), QString());
  EXPECT_EQ(figures.toolTip(), QString());
  EXPECT_FALSE(figures.isVisible());
  EXPECT_FALSE(window.pastCapacities().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, GraphPastShown,
    ::testing::Values(
        PastCase{"none", {}, "", ""},
        PastCase{"one", {{"2026-11-02", 2.61, 95.0, ""}}, "2.61 (95%)", "cell7: 2026-11-02 2.61 Ah"},
        PastCase{"three, the last without a rated capacity",
                 {{"2026-11-02", 2.614, 95.2, ""}, {"2026-10-01", 2.655, 96.5, ""}, {"2026-09-01", 2.7, -1, ""}},
                 "2.61 (95%) · 2.66 (97%) · 2.70",
                 "cell7: 2026-11-02 2.61 Ah, 2026-10-01 2.66 Ah, 2026-09-01 2.70 Ah"},
        PastCase{"four show the latest three",
                 {{"2026-11-02", 2.61, 95.0, ""},
                  {"2026-10-01", 2.66, 97.0, ""},
                  {"2026-09-01", 2.70, 98.0, ""},
                  {"2026-08-03", 2.75, 100.0, ""}},
                 "2.61 (95%) · 2.66 (97%) · 2.70 (98%)",
                 "cell7: 2026-11-02 2.61 Ah, 2026-10-01 2.66 Ah, 2026-09-01 2.70 Ah"},
        PastCase{"a zero share is known", {{"2026-11-02", 0.004, 0.0, ""}}, "0.00 (0%)", "cell7: 2026-11-02 0.00 Ah"},
        // A block tested under the same name with another current and end voltage.
        PastCase{"a test of another kind names its settings",
                 {{"2026-11-02", 2.61, 95.0, ""}, {"2026-10-01", 70.2, 117.0, "CC 5.000 A, 終止 10.500 V"}},
                 "2.61 (95%) · 70.20 (117%)［CC 5.000 A, 終止 10.500 V］",
                 "cell7: 2026-11-02 2.61 Ah, 2026-10-01 70.20 Ah［CC 5.000 A, 終止 10.500 V］"}),
    test::RowName());

// Clearing one channel keeps the others' lines and the box around them.
TEST_F(GraphPastTest, ClearingOneChannelKeepsTheOthers) {
  window.show();
  window.setPastCapacities(Channel{0}, "cellA", {{"2026-11-02", 1.5, -1, ""}});
  window.setPastCapacities(Channel{3}, "cellD", {{"2026-11-01", 1.25, 50, ""}});
  window.setPastCapacities(Channel{0}, "cellA", {});
  EXPECT_FALSE(window.pastCapacityLabel(Channel{0}).isVisible());
  EXPECT_TRUE(window.pastCapacityLabel(Channel{3}).isVisible());
  EXPECT_EQ(window.pastCapacityLabel(Channel{3}).text(), QStringLiteral("1.25 (50%)"));
  EXPECT_TRUE(window.pastCapacities().isVisible());
}

// Without history the window is what it was before it knew of any: the same
// columns, and once history came and went, the same pixels.
TEST_F(GraphPastTest, WithoutHistoryTheWindowLooksAsItDidBefore) {
  const QStringList columns = {"状態",        "経過\n時間", "容量\n[Ah]", "電力量\n[Wh]", "平均\n電流\n[A]",
                               "開始\n電圧",  "最低\n電圧", "現在\n電圧", "終止\n電圧",   "内部\n抵抗\n[mΩ]",
                               "定格比\n[%]", "残り\n時間", "判定"};
  window.resize(640, 480);
  window.show();
  EXPECT_EQ(headers(), columns);
  EXPECT_FALSE(window.pastCapacities().isVisible());
  const QImage before = shown();

  for (Channel ch : kChannels) window.setPastCapacities(ch, "cell", {{"2026-11-02", 2.61, 95, ""}});
  EXPECT_EQ(headers(), columns);
  EXPECT_NE(shown(), before);
  for (Channel ch : kChannels) window.setPastCapacities(ch, "cell", {});
  EXPECT_EQ(window.size(), QSize(640, 480));
  EXPECT_EQ(shown(), before);
}

// At the smallest size, with every channel's line at its widest, the window
// keeps its size and every text of the lines shows whole inside its label,
// below the table and inside the window.
TEST_F(GraphPastTest, EveryLineShowsWholeAt640x480) {
  const std::vector<PastCapacity> widest = {
      {"2026-11-02", 123.45, 100, ""}, {"2026-10-01", 123.45, 100, ""}, {"2026-09-01", 123.45, 100, ""}};
  for (Channel ch : kChannels) window.setPastCapacities(ch, "cell", widest);
  window.resize(640, 480);
  window.show();
  ASSERT_EQ(window.logicalDpiX(), 96);
  EXPECT_EQ(window.size(), QSize(640, 480));

  const QImage image = shown();
  const QRect inWindow = window.rect();
  const int tableBottom = window.table().geometry().bottom();
  const QList<QLabel*> labels = window.pastCapacities().findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1 + 2 * kChannelCount);  // the caption, each channel's name and figures
  for (const QLabel* label : labels) {
    const std::string name = label->text().toStdString();
    ASSERT_TRUE(label->isVisible()) << name;
    const QRect box(label->mapTo(&window, QPoint(0, 0)), label->size());
    EXPECT_TRUE(inWindow.contains(box)) << name;
    EXPECT_GT(box.top(), tableBottom) << name;
    // The text's ink: what differs from the window behind it (the names are in the runs' colours).
    const QRgb ground = image.pixel(box.left(), box.top());
    int first = box.right() + 1, last = box.left() - 1, top = box.bottom() + 1, bottom = box.top() - 1;
    for (int x = box.left(); x <= box.right(); ++x)
      for (int y = box.top(); y <= box.bottom(); ++y)
        if (const QRgb p = image.pixel(x, y); std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) +
                                                  std::abs(qBlue(p) - qBlue(ground)) >
                                              60) {
          first = std::min(first, x), last = std::max(last, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    const QRect ink = label->fontMetrics().tightBoundingRect(label->text());
    EXPECT_NEAR(last - first + 1, ink.width(), 2) << name;  // neither cut nor elided
    EXPECT_NEAR(bottom - top + 1, ink.height(), 2) << name;
  }
}

}  // namespace
}  // namespace kelvora
