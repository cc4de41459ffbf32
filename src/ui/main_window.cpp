#include "ui/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

#include "ui/dialog_font.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_style.h"

namespace kelvora {

namespace {
constexpr int kLineWidthPx = 2;

void place(QWidget& widget, int left, int top, int width, int height) {
  widget.setGeometry(twipsRect(left, top, width, height, widget.window()));
}

QLabel* counter(QWidget& window, QColor colour, int left) {
  auto* lbl = new QLabel(QStringLiteral("000"), &window);
  place(*lbl, left, 8820, 345, 195);
  QPalette p = lbl->palette();
  p.setColor(QPalette::WindowText, colour);
  lbl->setPalette(p);
  lbl->adjustSize();
  return lbl;
}
}  // namespace

std::array<ChannelPanel, kChannelCount> MainWindow::makePanels(QWidget& window) {
  return {ChannelPanel(window, 0), ChannelPanel(window, 1), ChannelPanel(window, 2), ChannelPanel(window, 3)};
}

MainWindow::MainWindow()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      panels_(makePanels(*this)) {
  // Controls without a font of their own take the window's.
  setFont(gothicFont(9, true));
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Kelvora Ver.1.0.3"));
  setFixedSize(twipsRect(0, 0, kClientWidthTwips, kClientHeightTwips, this).size());

  // The quadrant lines are 2 pixels wide whatever the DPI.
  auto* across = new LineShape(this);
  across->setGeometry(twipsRect(0, 4260, 10680, 0, this).adjusted(0, 0, 0, kLineWidthPx));
  auto* down = new LineShape(this);
  down->setGeometry(twipsRect(5340, 0, 0, 9060, this).adjusted(0, 0, kLineWidthPx, 0));

  shpComStatus = new CircleShape(this, colour::kLampGrey);
  place(*shpComStatus, 120, 8520, 195, 195);

  lblComCH = counter(*this, Qt::black, 105);
  lblComStep = counter(*this, colour::kCounterBlue, 540);

  const std::array<int, kChannelCount> markerLeft{1320, 2160, 3000, 3840};
  for (std::size_t ch = 0; ch < lblSecondCheck.size(); ++ch) {
    lblSecondCheck[ch] = new QLabel(QStringLiteral("0"), this);
    place(*lblSecondCheck[ch], markerLeft[ch], 8820, 795, 195);
  }

  lstComData = new QListWidget(this);
  place(*lstComData, 60, 9060, 10515, 1500);
  lstComData->setFont(fixedGothicFont(9));
  lstComData->setUniformItemSizes(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (onClose_) onClose_();
  event->accept();
}

}  // namespace kelvora
