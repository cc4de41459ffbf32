#include "ui/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

#include "ui/shapes.h"
#include "ui/window_style.h"

namespace kelvora::ui {

namespace {
constexpr int kLineWidthPx = 2;

QLabel* counter(QWidget& window, const Twips& twips, QColor colour, int left) {
  auto* lbl = new QLabel(QStringLiteral("000"), &window);
  twips.place(*lbl, left, 8820, 345, 195);
  QPalette p = lbl->palette();
  p.setColor(QPalette::WindowText, colour);
  lbl->setPalette(p);
  lbl->adjustSize();
  return lbl;
}
}  // namespace

std::array<ChannelPanel, kChannelCount> MainWindow::makePanels(QWidget& window, const Twips& twips) {
  return {ChannelPanel(window, twips, 0), ChannelPanel(window, twips, 1), ChannelPanel(window, twips, 2),
          ChannelPanel(window, twips, 3)};
}

MainWindow::MainWindow(const Twips& twips)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      twips_(twips),
      panels_(makePanels(*this, twips_)) {
  // Controls without a font of their own take the window's.
  setFont(windowFont(Face::PGothic, 9, Weight::Bold));
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Kelvora Ver.1.0.3"));
  setFixedSize(twips_.px(kClientWidthTwips), twips_.px(kClientHeightTwips));

  auto* across = new LineShape(this);
  across->setGeometry(0, twips_.px(4260), twips_.px(10680), kLineWidthPx);
  auto* down = new LineShape(this);
  down->setGeometry(twips_.px(5340), 0, kLineWidthPx, twips_.px(9060));

  shpComStatus = new CircleShape(this, colour::kLampGrey);
  twips_.place(*shpComStatus, 120, 8520, 195, 195);

  lblComCH = counter(*this, twips_, Qt::black, 105);
  lblComStep = counter(*this, twips_, colour::kCounterBlue, 540);

  const std::array<int, kChannelCount> markerLeft{1320, 2160, 3000, 3840};
  for (std::size_t ch = 0; ch < lblSecondCheck.size(); ++ch) {
    lblSecondCheck[ch] = new QLabel(QStringLiteral("0"), this);
    twips_.place(*lblSecondCheck[ch], markerLeft[ch], 8820, 795, 195);
  }

  lstComData = new QListWidget(this);
  twips_.place(*lstComData, 60, 9060, 10515, 1500);
  lstComData->setFont(windowFont(Face::Gothic, 9, Weight::Regular));
  lstComData->setUniformItemSizes(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (onClose_) onClose_();
  event->accept();
}

}  // namespace kelvora::ui
