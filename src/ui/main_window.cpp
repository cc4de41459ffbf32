#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "chart/gothic_font.h"
#include "ui/label_fit.h"
#include "ui/measured_once_delegate.h"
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
  fitTextToLabel(*lbl);
  return lbl;
}
}  // namespace

PerChannel<ChannelPanel> MainWindow::makePanels(QWidget& window) {
  return {ChannelPanel(window, kChannels[0]), ChannelPanel(window, kChannels[1]), ChannelPanel(window, kChannels[2]),
          ChannelPanel(window, kChannels[3])};
}

MainWindow::MainWindow()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      menuBar_(new QMenuBar(this)),
      client_(new QWidget(this)),
      panels_(makePanels(*client_)) {
  // Controls without a font of their own take the window's.
  setFont(gothicFont(9, true));
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Kelvora Ver.1.0.3"));

  menuBar_->setFont(gothicFont(9, false));
  QMenu* view = menuBar_->addMenu(QStringLiteral("表示"));
  actGraph = view->addAction(QStringLiteral("グラフ"));
  actGraph->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  actGraph->setShortcutContext(Qt::WindowShortcut);
  addAction(actGraph);  // the shortcut works with the menu closed
  actTestOptions = view->addAction(QStringLiteral("試験条件"));
  actTrafficLog = view->addAction(QStringLiteral("通信ログ"));
  actProgram = view->addAction(QStringLiteral("試験プログラム"));

  const QSize clientSize = twipsRect(0, 0, kClientWidthTwips, kClientHeightTwips, this).size();
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, clientSize.width(), menuHeight);
  client_->setGeometry(0, menuHeight, clientSize.width(), clientSize.height());
  setFixedSize(clientSize.width(), clientSize.height() + menuHeight);
  QWidget* parent = client_;

  // The quadrant lines are 2 pixels wide whatever the DPI.
  auto* across = new LineShape(parent);
  across->setGeometry(twipsRect(0, 4260, 10680, 0, parent).adjusted(0, 0, 0, kLineWidthPx));
  auto* down = new LineShape(parent);
  down->setGeometry(twipsRect(5340, 0, 0, 9060, parent).adjusted(0, 0, kLineWidthPx, 0));

  shpComStatus = new CircleShape(parent, colour::kLampGrey);
  place(*shpComStatus, 120, 8520, 195, 195);

  lblComCH = counter(*parent, Qt::black, 105);
  lblComStep = counter(*parent, colour::kCounterBlue, 540);

  const PerChannel<int> markerLeft{1320, 2160, 3000, 3840};
  for (Channel ch : kChannels) {
    lblSecondCheck[ch] = new QLabel(QStringLiteral("0"), parent);
    place(*lblSecondCheck[ch], markerLeft[ch], 8820, 795, 195);
  }

  lstComData = new QListWidget(parent);
  place(*lstComData, 60, 9060, 10515, 1500);
  lstComData->setFont(fixedGothicFont(9));
  lstComData->setUniformItemSizes(true);
  // The list grows by six rows a transaction; measuring the sample row's text
  // again at each relayout was most of what a relayout cost.
  lstComData->setItemDelegate(new MeasuredOnceDelegate(lstComData));

  // Below the lower edge, hidden: the traffic list's view would otherwise lay
  // out its rows again after every line, the largest cost of a program that polls.
  for (QWidget* unseen :
       {static_cast<QWidget*>(lblComCH), static_cast<QWidget*>(lblComStep), static_cast<QWidget*>(lstComData)})
    unseen->hide();
  for (QLabel* marker : lblSecondCheck) marker->hide();
}

std::vector<QWidget*> MainWindow::runControls() const {
  std::vector<QWidget*> controls;
  for (const ChannelPanel& panel : panels_) controls.insert(controls.end(), {panel.cmdStart, panel.cmdEnd});
  return controls;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (onClose_ && !onClose_()) {
    event->ignore();  // the handler closes the window again once it may
    return;
  }
  event->accept();
}

}  // namespace kelvora
