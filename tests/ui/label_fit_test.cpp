// Every fixed text of the main window shows whole in its rectangle with the
// font the window really has (the Japanese fallback where ＭＳ Ｐゴシック is missing).
#include <QLabel>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <QPushButton>
#include <gtest/gtest.h>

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
      {"aaa bbb", "aaa bbb"},                  // fits: one line
      {"aaa bbb ccc", "aaa bbb\nccc"},         // as many words as fit
      {" aaa bbb ccc", " aaa\nbbb ccc"},       // a leading space stays with its word
      {"aaaaaaaaaaaa b", "aaaaaaaaaaaa\nb"},   // a wide word is a line of its own
      {"", ""},
  };
  for (const auto& c : cases) {
    label.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(label.shownText(label.font()).toStdString(), c.shown) << '"' << c.text << '"';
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
               std::abs(c.blue() - background.blue()) > 96;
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

TEST(LabelFit, TheEndBannerShowsTwoWholeLinesBrokenAtItsSpace) {
  MainWindow window;
  window.show();
  QLabel& banner = *window.panel(0).lblTestFinish;
  banner.show();
  const QImage image = banner.grab().toImage();
  const std::vector<InkBand> bands = inkBands(image, colour::kGreen);
  ASSERT_EQ(bands.size(), 2u) << "font " << banner.font().pointSizeF() << " pt";

  // "終止電圧" over "到達": each line as wide as its glyphs' ink and as tall, so
  // neither is cut at the label's top or bottom.
  const QFontMetrics fm = banner.fontMetrics();
  const struct {
    const char* line;
    InkBand band;
  } lines[] = {{"終止電圧", bands[0]}, {"到達", bands[1]}};
  for (const auto& l : lines) {
    const QRect ink = fm.tightBoundingRect(QString::fromUtf8(l.line));
    EXPECT_NEAR(l.band.width(), ink.width(), 2) << l.line;
    EXPECT_GE(l.band.height(), ink.height() - 1) << l.line;
  }
}

}  // namespace
}  // namespace kelvora
