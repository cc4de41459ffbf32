#pragma once
#include <string_view>

#include <QFont>

#include "core/channel.h"
#include "core/records.h"
#include "core/step_stage.h"
#include "core/test_options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvora {

// The controls of one channel's panel, laid out on the main window: CH1 top left,
// CH2 top right, CH3 bottom left, CH4 bottom right. The window owns the widgets.
struct ChannelPanel {
  ChannelPanel(QWidget& window, Channel channel);

  QCheckBox* chkUse;
  QLabel* lblTitle;
  QLabel* lblUseModel;
  QPushButton* cmdSetting;
  QLineEdit* txtFileName;
  QLabel* lblControl;
  QLabel* lblTestMode;
  QLabel* lblTestData;
  QLabel* lblTestSymbol;
  QLabel* lblpvVolt;
  QLabel* lblEndVolt;
  QLabel* lblpvAmp;
  QLabel* lblpvOhm;
  QLabel* lblpvWat;
  QLabel* lblLoadState;
  QLabel* lblAlarm;
  QLabel* lblTime;
  // The running program's step ("2/5 放電2"), right of the elapsed time; hidden
  // for a test without a program.
  QLabel* lblStep;
  QPushButton* chkSync;  // drawn as a toggle button
  QPushButton* cmdStart;
  QPushButton* cmdEnd;
  QLabel* lblTestFinish;
  // The banner's fonts besides the ends' own: each fitted to the longest text
  // it shows, from a larger size, so that a short text reads from afar.
  QFont finishGradeFont;
  QFont finishByHandFont;
};

// The end banner's text for the end a test reached: " 終止電圧 到達" (also for
// None, the end-voltage watch's own end), " 容量 到達", " 電力量 到達", " 時間 到達".
// The banner's font is fitted to the longest of them.
std::string_view endBannerText(EndReason reason);

// A program's step as the panel and the graph window show it: "2/5 放電2", its
// place, the program's steps and its label; "2/5" for a step without one.
std::string stepShownText(const StepStage& stage);

// What the end banner shows of an ended test (EndReached or EndedByHand): a
// graded test its grade, in red for 不合格, with the end in the tooltip; one
// ended by hand without a grade "終了 (手動)"; any other the end it reached,
// without a tooltip.
struct EndBannerLook {
  enum Kind { Reached, Graded, ByHand };
  Kind kind = Reached;  // which of the banner's fonts it is drawn in
  std::string_view text;
  bool failed = false;
  std::string_view tip;
};
EndBannerLook endBannerLook(const ChannelRun& run);

// Offsets of a channel's panel from CH1's, in twips.
inline constexpr int kPanelStepX = 5400;
inline constexpr int kPanelStepY = 4260;
inline int panelLeft(int channel) { return (channel % 2) * kPanelStepX; }
inline int panelTop(int channel) { return (channel / 2) * kPanelStepY; }

}  // namespace kelvora
