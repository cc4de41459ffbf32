// What the test buttons and the sync box paint, grabbed from the real widgets:
// the colours must be there whatever the widget style does to a palette.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/main_window.h"
#include "ui/panel_refresh.h"
#include "ui/window_style.h"

namespace kelvora {
namespace {

// The share of a widget's pixels that have exactly this colour.
double shareOf(QWidget& widget, QColor colour) {
  const QImage image = widget.grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).rgb() == colour.rgb();
  return static_cast<double>(count) / (image.width() * image.height());
}

// The mean grey level of a widget's face, its frame left out.
double meanGrey(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  double sum = 0;
  int count = 0;
  for (int y = 4; y < image.height() - 4; ++y)
    for (int x = 4; x < image.width() - 4; ++x, ++count) sum += qGray(image.pixel(x, y));
  return sum / count;
}

class ButtonLook : public ::testing::Test {
 protected:
  static constexpr Channel kCh{1};
  ButtonLook() {
    state.Tables.fill();
    state.Setting[kCh].UseCom = kTrue;  // communication on: the buttons follow the test
    window.show();
  }
  ChannelPanel& panel() { return window.panel(kCh); }

  State state;
  MainWindow window;
  PanelRefresh refresh{state, window.panel(kCh), kCh};
};

TEST_F(ButtonLook, ARunningTestsStartButtonIsPaintedRed) {
  state.Run[kCh].Testing = kTrue;
  refresh.onTimer();
  ASSERT_FALSE(panel().cmdStart->isEnabled());  // a running test's start button is disabled
  EXPECT_GT(shareOf(*panel().cmdStart, colour::kRed), 0.6);
  const QImage image = panel().cmdStart->grab().toImage();
  EXPECT_EQ(image.pixelColor(6, image.height() / 2), colour::kRed);

  state.Run[kCh].Testing = kFalse;
  refresh.onTimer();
  EXPECT_EQ(shareOf(*panel().cmdStart, colour::kRed), 0);
  EXPECT_EQ(shareOf(*panel().cmdEnd, colour::kRed), 0);
}

TEST_F(ButtonLook, ThePressedSyncBoxIsPlainlyDarker) {
  refresh.onTimer();
  QPushButton& sync = *panel().chkSync;
  sync.setChecked(false);
  const double up = meanGrey(sync);
  sync.setChecked(true);
  const double down = meanGrey(sync);
  EXPECT_GT(up - down, 60) << "up " << up << ", down " << down;
}

}  // namespace
}  // namespace kelvora
