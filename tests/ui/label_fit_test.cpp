// Every fixed text of the main window shows whole in its rectangle with the
// font the window really has (the Japanese fallback where ＭＳ Ｐゴシック is missing).
#include <QLabel>

#include <QImage>

#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "support/case_names.h"
#include "ui/label_fit.h"
#include "ui/main_window.h"
#include "ui/space_wrap_label.h"
#include "ui/window_style.h"

namespace kelvora {
namespace {

TEST(LabelFit, EveryFixedLabelOfTheMainWindowShowsItsTextWhole) {
  MainWindow window;
  int checked = 0;
  for (const QLabel* label : window.client().findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const QRect inside = label->contentsRect();
    const QSize needs = inkNeeds(*label, label->font());
    EXPECT_TRUE(needs.width() <= inside.width() && needs.height() <= inside.height())
        << label->text().toStdString() << ": needs " << needs.width() << "x" << needs.height() << ", has "
        << inside.width() << "x" << inside.height();
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

TEST(SpaceWrapLabel, FillsEachLineWithTheWordsThatFitAndBreaksAtSpacesOnly) {
  QWidget parent;
  SpaceWrapLabel label(QString(), &parent);
  label.resize(QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("aaa bbb")), 60);
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"aaa bbb", "aaa bbb"},                 // fits: one line
      {"aaa bbb ccc", "aaa bbb\nccc"},        // as many words as fit
      {" aaa bbb ccc", "aaa bbb\nccc"},       // a leading space is no line of its own
      {"aaaaaaaaaaaa b", "aaaaaaaaaaaa\nb"},  // a wide word is a line of its own
      {"", ""},
  };
  for (const auto& c : cases) {
    label.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(label.lines(label.font()).join(QLatin1Char('\n')).toStdString(), c.shown) << '"' << c.text << '"';
  }
}

// The rows of ink in a grab of a label on its background colour, in bands of
// touching rows, each with the columns its ink spans.
struct InkBand {
  int top = 0, bottom = 0, left = 0, right = 0;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

std::vector<InkBand> inkBands(const QImage& image, QColor background) {
  const auto isInk = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
               std::abs(c.blue() - background.blue()) >
           96;
  };
  std::vector<InkBand> bands;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x)
      if (isInk(x, y)) left = std::min(left, x), right = std::max(right, x);
    if (right < 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.push_back({y, y, left, right});
    InkBand& band = bands.back();
    band.bottom = y;
    band.left = std::min(band.left, left);
    band.right = std::max(band.right, right);
    inBand = true;
  }
  return bands;
}

// The framed texts of a panel: the end banner on its green, and the two-line
// end-voltage caption, which stands on the etched lines of its row's frame (2 px
// at its top and bottom edges).
struct FramedText {
  const char* name;
  const char* text;
  int clearSides, clearTopBottom;  // px at 96 DPI with no ink
  friend void PrintTo(const FramedText& t, std::ostream* os) { *os << t.name; }
};

class FramedTextTest : public ::testing::TestWithParam<FramedText> {};

QLabel* labelWithText(MainWindow& window, const char* text) {
  for (QLabel* label : window.panel(Channel{0}).lblTitle->parentWidget()->findChildren<QLabel*>())
    if (label->text() == QString::fromUtf8(text)) return label;
  return nullptr;
}

TEST_P(FramedTextTest, ShowsItsLinesWholeWithTheirEdgesClear) {
  const FramedText& row = GetParam();
  MainWindow window;
  window.show();
  QLabel* label = labelWithText(window, row.text);
  ASSERT_NE(label, nullptr) << row.text;
  label->show();
  ASSERT_EQ(label->logicalDpiY(), 96);
  const QImage image = label->grab().toImage();
  const std::vector<InkBand> bands = inkBands(image, label->palette().color(label->backgroundRole()));
  ASSERT_FALSE(bands.empty());
  const QString font = QStringLiteral("%1 pt").arg(label->font().pointSizeF());

  // Every line as wide as its glyphs' ink and as tall, so none is cut.
  const QStringList lines = static_cast<SpaceWrapLabel*>(label)->lines(label->font());
  ASSERT_EQ(bands.size(), static_cast<std::size_t>(lines.size())) << font.toStdString();
  const QFontMetrics fm = label->fontMetrics();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QRect ink = fm.tightBoundingRect(lines[i]);
    const InkBand& band = bands[static_cast<std::size_t>(i)];
    EXPECT_NEAR(band.width(), ink.width(), 2) << lines[i].toStdString();
    EXPECT_GE(band.height(), ink.height() - 2) << lines[i].toStdString();
  }

  // No ink within the clear room of the edges.
  EXPECT_GE(bands.front().top, row.clearTopBottom) << font.toStdString();
  EXPECT_LE(bands.back().bottom, image.height() - 1 - row.clearTopBottom) << font.toStdString();
  for (const InkBand& band : bands) {
    EXPECT_GE(band.left, row.clearSides) << font.toStdString();
    EXPECT_LE(band.right, image.width() - 1 - row.clearSides) << font.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Panel, FramedTextTest,
                         ::testing::Values(FramedText{"end banner", " 終止電圧 到達", 2, 2},
                                           FramedText{"end voltage caption", "作動終止 電圧", 1, 4}),
                         test::RowName());

}  // namespace
}  // namespace kelvora
