#include "ui/panel_refresh.h"

#include <QLabel>
#include <QPushButton>

#include "core/load_tables.h"
#include "ui/alarm_codes.h"
#include "ui/window_style.h"

namespace kelvora {

namespace {
constexpr std::string_view kBlank = "-";

template <typename Table>
std::string_view entryOrBlank(const Table& table, long index) {
  const std::string* entry = tableEntry(table, index);
  return entry != nullptr ? std::string_view(*entry) : kBlank;
}
}  // namespace

PanelRefresh::PanelRefresh(State& state, ChannelPanel& panel, Channel channel)
    : state_(state),
      panel_(panel),
      ch_(channel),
      face_(colour::face()),
      greyText_(colour::greyText()),
      buttonText_(colour::buttonText()),
      useModel_(panel.lblUseModel),
      control_(panel.lblControl),
      testMode_(panel.lblTestMode),
      testData_(panel.lblTestData),
      testSymbol_(panel.lblTestSymbol),
      pvVolt_(panel.lblpvVolt),
      endVolt_(panel.lblEndVolt),
      pvAmp_(panel.lblpvAmp),
      pvWat_(panel.lblpvWat),
      pvOhm_(panel.lblpvOhm),
      loadState_(panel.lblLoadState),
      alarm_(panel.lblAlarm),
      time_(panel.lblTime),
      finish_(panel.lblTestFinish),
      step_(panel.lblStep),
      loadStateFace_(panel.lblLoadState, QPalette::Window),
      alarmFace_(panel.lblAlarm, QPalette::Window),
      startFace_(panel.cmdStart, QPalette::Button),
      endFace_(panel.cmdEnd, QPalette::Button),
      syncText_(panel.chkSync, QPalette::ButtonText),
      finishFace_(panel.lblTestFinish, QPalette::Window),
      endFont_(panel.lblTestFinish->font()) {}

void PanelRefresh::onTimer() {
  if (isTrue(state_.Setting[ch_].UseCom))
    subChannel_Display();
  else
    subChannel_Blank();
}

void PanelRefresh::subChannel_Display() {
  const ChannelSetting& setting = state_.Setting[ch_];
  const ChannelRun& run = state_.Run[ch_];
  const DeviceStatus& status = state_.Status[ch_];
  const TextTables& tables = state_.Tables;

  subSyncCheck_State(kTrue);
  subTestButton_State(isFalse(setting.Sync) ? kTrue : kFalse, run.Testing);
  useModel_.setText(entryOrBlank(tables.ModelName, setting.UseModel));
  if (isFalse(status.PCControl)) control_.setText("Local");
  if (isTrue(status.PCControl)) control_.setText("PC");
  testMode_.setText(entryOrBlank(tables.ModeName, status.TestMode));
  // An unknown mode keeps the last setpoint shown.
  if (const ModeInfo* mode = setpointMode(status.TestMode)) testData_.setNumber(status.TestData, mode->pattern);
  testSymbol_.setText(entryOrBlank(tables.UnitSymbol, status.TestMode));
  pvVolt_.setNumber(status.pvVolt, Pattern::Fixed3);
  endVolt_.setNumber(setting.EndVolt, Pattern::Fixed3);
  pvAmp_.setNumber(status.pvAmp, Pattern::Fixed3);
  pvWat_.setNumber(status.pvWat, Pattern::Fixed1);
  pvOhm_.setNumber(status.pvOhm, Pattern::Fixed2);
  if (isTrue(status.LoadOn)) subLoadState_Display(1);
  if (isFalse(status.LoadOn)) subLoadState_Display(0);
  subAlarm_Display(kTrue);
  time_.setText(run.ElapsedText);
  // A program's step; nothing at all for a test without one.
  const StepStage& stage = state_.StepStages[ch_];
  if (stage.Count > 0) step_.setText(stepShownText(stage));
  setShownIfChanged(*panel_.lblStep, stage.Count > 0);
  // A test taken up again says when, and since when, on its elapsed time.
  if (run.ResumedText != resumedShown_) {
    resumedShown_ = run.ResumedText;
    panel_.lblTime->setToolTip(QString::fromStdString(resumedShown_));
  }
  if (isTrue(run.EndReached) || isTrue(run.EndedByHand)) {
    showEndBanner(run);
  } else if (isFalse(run.EndReached)) {
    setShownIfChanged(*panel_.lblTestFinish, false);
  }
}

void PanelRefresh::showEndBanner(const ChannelRun& run) {
  // How the test ended, or its grade; the helpers write only what changed.
  const EndBannerLook look = endBannerLook(run);
  if (look.kind != finishKindShown_) {
    finishKindShown_ = look.kind;
    panel_.lblTestFinish->setFont(look.kind == EndBannerLook::Graded   ? panel_.finishGradeFont
                                  : look.kind == EndBannerLook::ByHand ? panel_.finishByHandFont
                                                                       : endFont_);
  }
  finish_.setText(look.text);
  finishFace_.set(look.failed ? colour::kRed : colour::kGreen);
  if (look.tip.data() != finishTipShown_.data()) {
    finishTipShown_ = look.tip;
    panel_.lblTestFinish->setToolTip(QString::fromUtf8(look.tip.data(), static_cast<qsizetype>(look.tip.size())));
  }
  setShownIfChanged(*panel_.lblTestFinish, true);
}

void PanelRefresh::subChannel_Blank() {
  subSyncCheck_State(kFalse);
  subTestButton_State(kFalse, state_.Run[ch_].Testing);
  for (ShownLabel* field :
       {&control_, &useModel_, &testMode_, &testData_, &testSymbol_, &pvVolt_, &endVolt_, &pvAmp_, &pvWat_, &pvOhm_})
    field->setText(kBlank);
  subLoadState_Display(2);
  subAlarm_Display(kFalse);
  time_.setText(kBlank);
  setShownIfChanged(*panel_.lblTestFinish, false);
  setShownIfChanged(*panel_.lblStep, false);
}

void PanelRefresh::subLoadState_Display(std::int16_t loadState) {
  switch (loadState) {
    case 0: loadState_.setText("OFF"); break;
    case 1: loadState_.setText("ON"); break;
    default: loadState_.setText(kBlank); break;
  }
  loadStateFace_.set(loadState == 1 ? colour::kRed : face_);
}

void PanelRefresh::subAlarm_Display(Flag show) {
  const std::int16_t code = alarmCodeOf(state_.Status[ch_], state_.Run[ch_].ComError);
  state_.Run[ch_].AlarmCode = code;
  const AlarmLook look = isFalse(show) ? AlarmLook{"-", false, ""} : alarmLookOf(code);
  alarm_.setText(look.caption);
  alarmFace_.set(look.red ? colour::kRed : face_);
  // The tips are fixed texts: the same pointer is the same tip.
  if (look.tip != alarmTipShown_) {
    alarmTipShown_ = look.tip;
    panel_.lblAlarm->setToolTip(QString::fromUtf8(look.tip));
  }
}

void PanelRefresh::subTestButton_State(Flag enable, Flag testing) {
  QPushButton& start = *panel_.cmdStart;
  QPushButton& end = *panel_.cmdEnd;
  if (isFalse(enable)) {
    setEnabledIfChanged(start, false);
    setEnabledIfChanged(end, false);
  } else if (isTrue(enable) && isTrue(testing)) {
    setEnabledIfChanged(start, false);
    setEnabledIfChanged(end, true);
  } else if (isTrue(enable) && isFalse(testing)) {
    setEnabledIfChanged(start, true);
    setEnabledIfChanged(end, false);
  }
  startFace_.set(isTrue(testing) ? colour::kRed : face_);
  endFace_.set(face_);
}

void PanelRefresh::subSyncCheck_State(Flag enable) {
  QPushButton& box = *panel_.chkSync;
  if (isFalse(enable)) {
    syncText_.set(greyText_);
    setEnabledIfChanged(box, false);
  } else if (isTrue(enable)) {
    syncText_.set(buttonText_);
    setEnabledIfChanged(box, true);
  }
}

}  // namespace kelvora
