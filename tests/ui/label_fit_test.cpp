// Every fixed text of the main window shows whole in its rectangle with the
// font the window really has (the Japanese fallback where ＭＳ Ｐゴシック is missing).
#include <QLabel>

#include <algorithm>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/main_window.h"

namespace kelvora {
namespace {

// The size the ink of a label's text takes, wrapped as the label wraps: its
// lines one line spacing apart, each as tall as the glyphs' ink, as wide as the
// widest line. Leading above and below the glyphs may be cut; ink may not.
QSize inkNeeds(const QLabel& label) {
  const QFontMetrics fm = label.fontMetrics();
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect laid = fm.boundingRect(label.contentsRect(), flags, label.text());
  const int lines = std::max(1, (laid.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
  const QRect ink = fm.tightBoundingRect(label.text());
  const int width = lines == 1 ? ink.width() : laid.width();
  return {width, (lines - 1) * fm.lineSpacing() + ink.height()};
}

TEST(LabelFit, EveryFixedLabelOfTheMainWindowShowsItsTextWhole) {
  MainWindow window;
  int checked = 0;
  for (const QLabel* label : window.client().findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const QRect inside = label->contentsRect();
    const QSize needs = inkNeeds(*label);
    EXPECT_TRUE(needs.width() <= inside.width() && needs.height() <= inside.height())
        << label->text().toStdString() << ": needs " << needs.width() << "x" << needs.height() << ", has "
        << inside.width() << "x" << inside.height();
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

}  // namespace
}  // namespace kelvora
