#pragma once
#include <array>
#include <functional>
#include <vector>

#include <QWidget>

#include "core/state.h"
#include "ui/channel_panel.h"

class QAction;
class QLabel;
class QListWidget;
class QMenuBar;

namespace kelvora {

class CircleShape;

// frmMain: the program's only permanent window, four channel panels and, below
// them, the communication lamp, the counters, the second markers and the traffic
// list. It has a fixed size; the part from 8820 twips down lies below its lower
// edge and is not seen: its controls are hidden, so nothing is laid out or drawn
// for them, but work all the same. A menu bar (表示 > グラフ, 試験条件, 通信ログ, 試験プログラム) sits
// above the client area, so every control keeps its twips position within it.
class MainWindow : public QWidget {
 public:
  MainWindow();

  ChannelPanel& panel(Channel channel) { return panels_[channel]; }
  // The controls of a running test, which no box may hide: every panel's 開始
  // and 終了.
  std::vector<QWidget*> runControls() const;

  CircleShape* shpComStatus;
  QLabel* lblComCH;
  QLabel* lblComStep;
  PerChannel<QLabel*> lblSecondCheck;
  QListWidget* lstComData;
  // 表示 > グラフ (Ctrl+G): opens the graph window.
  QAction* actGraph;
  // 表示 > 試験条件: opens the 試験条件 dialog.
  QAction* actTestOptions;
  QAction* actProgram;
  // 表示 > 通信ログ: opens the window with the notices and the traffic list.
  QAction* actTrafficLog;

  // The area below the menu bar that holds every control.
  QWidget& client() { return *client_; }
  QMenuBar& menuBar() { return *menuBar_; }

  // Runs for every request to close the window, whatever its cause. False puts
  // the close off: the handler closes the window again itself, within a bounded
  // moment (a load being given its own current back first).
  void setCloseHandler(std::function<bool()> handler) { onClose_ = std::move(handler); }

  // The size of the client area that goes with the window's outer size of
  // 10785 x 9225 twips (caption and top frame 435 twips, the other frames 45).
  static constexpr int kClientWidthTwips = 10785 - 2 * 45;
  static constexpr int kClientHeightTwips = 9225 - 435 - 45;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  static PerChannel<ChannelPanel> makePanels(QWidget& window);

  QMenuBar* menuBar_;
  QWidget* client_;
  PerChannel<ChannelPanel> panels_;
  std::function<bool()> onClose_;
};

}  // namespace kelvora
