#include "ui/settings_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

#include "chart/gothic_font.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/setting_apply.h"
#include "core/setting_checks.h"
#include "ui/dialog_focus_filter.h"
#include "ui/twips.h"

namespace kelvora {
namespace {

constexpr const char* kApplyQuestion = "''設定を変更しますか？ ''";

// Outer size of the dialog, and the frame it is drawn for (caption and top edge,
// side and bottom edges), in twips. The height leaves the row of 試験プログラム...
// under 変更 and キャンセル about as far above the bottom as the pair stands
// below the pages (8 px at 96 DPI).
constexpr int kOuterWidth = 5145;
constexpr int kOuterHeight = 4725;
constexpr int kCaptionFrame = 435;
constexpr int kEdgeFrame = 45;

std::string textOf(const QLineEdit* box) { return box->text().toStdString(); }
void setTextOf(QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); }
void setTextOf(QLabel* label, const std::string& text) { label->setText(QString::fromStdString(text)); }

// Why a common setting is greyed: its tooltip while it is, none while it is not.
constexpr const char* kGreyedWhileCommunicating =
    "通信中のチャンネルがあるため変更できません。\n"
    "変更するには、すべてのチャンネルの「通信開始」を切ってから、\n"
    "設定画面を開き直してください。";
constexpr const char* kGreyedWhileTesting =
    "試験中のチャンネルがあるため変更できません。\n"
    "すべての試験が終わってから設定画面を開き直してください。";

void enableOrSayWhy(QWidget* control, bool enabled, const std::string& why) {
  control->setEnabled(enabled);
  control->setToolTip(enabled ? QString() : QString::fromStdString(why));
}

// The list position of a stored index, or -1 (no selection) when the list has no
// entry for it.
int listPosition(long stored, const QComboBox* list) {
  return stored >= 0 && stored < list->count() ? static_cast<int>(stored) : -1;
}

template <typename Table>
void refill(QComboBox* list, const Table& entries) {
  // Filled with its signals blocked: a list selects its first entry when filled,
  // and the opening's own selection is what must run the selection handling.
  const QSignalBlocker blocker(list);
  list->clear();
  for (const std::string& entry : entries) list->addItem(QString::fromStdString(entry));
  list->setCurrentIndex(-1);
}

QPushButton* button(QWidget* dialog, const char* name, const char* text, const QRect& geometry) {
  auto* b = new QPushButton(QString::fromUtf8(text), dialog);
  b->setObjectName(QString::fromLatin1(name));
  // Taking the focus on a click makes the box being left run its check before
  // the click is handled.
  b->setFocusPolicy(Qt::StrongFocus);
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setGeometry(geometry);
  return b;
}

}  // namespace

SettingsDialog::SettingsDialog(State& state, Prompter& prompter, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      prompter_(prompter) {
  setObjectName(QStringLiteral("frmSetting"));
  setWindowTitle(QStringLiteral("CH1 設定画面"));
  setFont(gothicFont(9, false));

  TabStrip1_ = new QTabBar(this);
  TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1_->addTab(QStringLiteral("基本設定"));
  TabStrip1_->addTab(QStringLiteral("共通設定"));
  TabStrip1_->setGeometry(twipsRect(0, 0, 5145, 375, this));

  std_ = buildChannelPage(this);
  comm_ = buildCommonPage(this);
  cmdChange_ = button(this, "cmdChange", "変更", twipsRect(1140, 3300, 1215, 375, this));
  cmdCancel_ = button(this, "cmdCancel", "キャンセル", twipsRect(2700, 3300, 1215, 375, this));
  // 試験条件... in the room right of the pair, which keeps its places.
  cmdTestOptions_ = button(this, "cmdTestOptions", "試験条件...", twipsRect(4020, 3300, 975, 375, this));
  // 試験プログラム... under it, their right edges in line.
  cmdProgram_ = button(this, "cmdProgram", "試験プログラム...", twipsRect(3345, 3750, 1650, 375, this));
  connectHandlers();
}

void SettingsDialog::connectHandlers() {
  connect(TabStrip1_, &QTabBar::currentChanged, this, [this](int index) { switchPage(index + 1); });
  connect(std_.cboUseModel, &QComboBox::currentIndexChanged, this, [this] { onModelSelected(); });
  for (QRadioButton* o : std_.optControl)
    connect(o, &QRadioButton::toggled, this, [this](bool selected) {
      if (selected) subControl_Enable();
    });
  for (QRadioButton* o : std_.optTestMode)
    connect(o, &QRadioButton::toggled, this, [this](bool selected) {
      if (selected) onTestModeSelected();
    });

  focusOut_ = new FocusOutFilter(this);
  FocusOutFilter* focusOut = focusOut_;
  focusOut->watch(std_.txtMaxAmp, [this] {
    subMaxAmp_Check();
    subTestData_Check();
  });
  focusOut->watch(std_.txtMaxPower, [this] { subMaxPower_Check(); });
  focusOut->watch(std_.txtTestData, [this] { subTestData_Check(); });
  focusOut->watch(std_.txtEndVolt, [this] { subEndVolt_Check(); });
  focusOut->watch(comm_.txtComPort, [this] { checkComPort(); });
  for (Channel box : kChannels)
    focusOut->watch(comm_.txtAddress[box], [this, box] {
      makeAddressUnique(box);
      subAddress_Check(box);
    });
  focusOut->watch(comm_.txtComTime, [this] { subComTime_Check(); });
  focusOut->watch(comm_.txtSampleTime, [this] { subSampleTime_Check(); });

  connect(cmdChange_, &QPushButton::clicked, this, [this] { apply(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { close(); });
}

SettingsDialog::~SettingsDialog() { delete focusOut_; }

void SettingsDialog::openFor(Channel channel) {
  if (open_) return;
  state_.DialogChannel = static_cast<std::int16_t>(channel.index());
  open_ = true;
  load();
  centreOnOwner();
  show();
  raise();
  activateWindow();
}

void SettingsDialog::closeWithoutApplying() { close(); }

void SettingsDialog::closeEvent(QCloseEvent* event) {
  open_ = false;
  event->accept();
}

// Every opening starts from the design state, as a freshly loaded dialog would.
void SettingsDialog::restoreDesignSelections() {
  for (QRadioButton* o : {std_.optControl[0], std_.optTestMode[0]}) {
    const QSignalBlocker blocker(o);
    o->setChecked(true);
  }
  ModelMaxPower_ = 0;
}

// Loads every control from the records, in an order that matters: the model
// selection checks the limit boxes, the mode selection the setpoint box, and the
// setpoint is checked against the max-current box as it stands by then.
void SettingsDialog::load() {
  const ChannelSetting& s = state_.Setting[Channel{state_.DialogChannel}];
  const CommSetting& comm = state_.Comm;
  restoreDesignSelections();

  setOuterSize();
  comm_.fraComm->move(0, comm_.fraComm->y());
  comm_.fraComm->hide();
  std_.fraStd->show();
  TabStrip1_->setCurrentIndex(0);
  fillLists();
  setWindowTitle(QString::fromStdString("CH" + formatNumber(std::int64_t{state_.DialogChannel} + 1, Pattern::Whole)) +
                 QStringLiteral(" 設定画面"));

  setTextOf(std_.txtMaxAmp, formatShortDecimal(s.MaxAmp));
  setTextOf(std_.txtMaxPower, formatShortDecimal(s.MaxPower));
  const int model = listPosition(s.UseModel, std_.cboUseModel);
  std_.cboUseModel->setCurrentIndex(model);
  // A stored model with no entry stays unselected; its boxes are checked all the same.
  if (model < 0) onModelSelected();
  if (s.TestMode == kModeCC) std_.optTestMode[0]->setChecked(true);
  if (s.TestMode == kModeCR) std_.optTestMode[1]->setChecked(true);
  subTestSymbol_Display();
  setTextOf(std_.txtTestData, formatShortDecimal(s.TestData));
  subTestData_Check();
  setTextOf(std_.txtEndVolt, formatShortDecimal(s.EndVolt));
  subEndVolt_Check();

  setTextOf(comm_.txtComPort, formatShortDecimal(comm.ComPort));
  comm_.cboBaudRate->setCurrentIndex(listPosition(comm.BaudIndex, comm_.cboBaudRate));
  // The stored addresses are only limited: uniqueness is the operator's edit rule.
  for (Channel box : kChannels) {
    setTextOf(comm_.txtAddress[box], formatShortDecimal(state_.Setting[box].Address));
    subAddress_Check(box);
  }
  setTextOf(comm_.txtComTime, formatShortDecimal(comm.ComTime));
  subComTime_Check();
  setTextOf(comm_.txtSampleTime, formatShortDecimal(comm.SampleTime));
  subSampleTime_Check();

  if (isTrue(s.ControlPC)) std_.optControl[1]->setChecked(true);
  subControl_Enable();
  subCommControl_Enable();
}

void SettingsDialog::fillLists() {
  refill(std_.cboUseModel, state_.Tables.ModelName);
  refill(comm_.cboBaudRate, state_.Tables.BaudRate);
}

void SettingsDialog::setOuterSize() {
  const QRect outer = twipsRect(0, 0, kOuterWidth - 2 * kEdgeFrame, kOuterHeight - kCaptionFrame - kEdgeFrame, this);
  setFixedSize(outer.size());
}

void SettingsDialog::centreOnOwner() {
  const QWidget* owner = parentWidget();
  if (owner == nullptr) return;
  // Before the first showing the frame is not known yet: take the owner's.
  const QRect ownerFrame = owner->frameGeometry();
  const QRect ownerClient = owner->geometry();
  QRect frame(QPoint(0, 0), size().grownBy(QMargins(
                                ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
                                ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom())));
  frame.moveCenter(ownerFrame.center());
  move(frame.topLeft());
}

void SettingsDialog::onModelSelected() {
  subUseModel_Limit();
  subMaxAmp_Check();
  subMaxPower_Check();
  subTestData_Check();
}

void SettingsDialog::onTestModeSelected() {
  subTestSymbol_Display();
  subTestData_Check();
}

void SettingsDialog::subUseModel_Limit() {
  const ModelInfo* limits = modelAt(std_.cboUseModel->currentIndex());
  if (limits == nullptr) {
    setTextOf(std_.lblMaxAmp, formatShortDecimal(0));
    setTextOf(std_.lblMaxPower, formatShortDecimal(0));
    return;
  }
  setTextOf(std_.lblMaxAmp, formatShortDecimal(limits->maxAmp));
  setTextOf(std_.lblMaxPower, formatShortDecimal(limits->maxPower));
  ModelMaxPower_ = limits->maxPower;
}

void SettingsDialog::subMaxAmp_Check() { setTextOf(std_.txtMaxAmp, maxAmpChecked(textOf(std_.txtMaxAmp))); }

void SettingsDialog::subMaxPower_Check() {
  setTextOf(std_.txtMaxPower, maxPowerChecked(textOf(std_.txtMaxPower), ModelMaxPower_));
}

void SettingsDialog::subTestData_Check() {
  if (std_.optTestMode[0]->isChecked()) {
    setTextOf(std_.txtTestData, ccSetpointChecked(textOf(std_.txtTestData), textOf(std_.txtMaxAmp)));
  } else if (std_.optTestMode[1]->isChecked()) {
    setTextOf(std_.txtTestData, crSetpointChecked(textOf(std_.txtTestData)));
  } else {
    prompter_.showMessage("Error : subTestData_Check", kAppTitle);
  }
}

void SettingsDialog::subEndVolt_Check() { setTextOf(std_.txtEndVolt, endVoltChecked(textOf(std_.txtEndVolt))); }

void SettingsDialog::subSampleTime_Check() {
  setTextOf(comm_.txtSampleTime, sampleTimeChecked(textOf(comm_.txtSampleTime)));
}

void SettingsDialog::subComTime_Check() { setTextOf(comm_.txtComTime, comTimeChecked(textOf(comm_.txtComTime))); }

void SettingsDialog::subAddress_Check(Channel box) {
  QLineEdit* address = comm_.txtAddress[box];
  setTextOf(address, addressChecked(textOf(address)));
}

void SettingsDialog::checkComPort() { setTextOf(comm_.txtComPort, comPortChecked(textOf(comm_.txtComPort))); }

void SettingsDialog::makeAddressUnique(Channel box) {
  PerChannel<std::string> texts;
  for (Channel ch : kChannels) texts[ch] = textOf(comm_.txtAddress[ch]);
  setTextOf(comm_.txtAddress[box], addressMadeUnique(texts, box));
}

void SettingsDialog::subTestSymbol_Display() {
  const auto& units = state_.Tables.UnitSymbol;
  if (std_.optTestMode[0]->isChecked()) {
    setTextOf(std_.lblTestSymbol, units[kModeCC]);
  } else if (std_.optTestMode[1]->isChecked()) {
    setTextOf(std_.lblTestSymbol, units[kModeCR]);
  } else {
    std_.lblTestSymbol->setText(QStringLiteral(" "));
  }
}

void SettingsDialog::subControl_Enable() {
  const bool local = std_.optControl[0]->isChecked();
  const bool pc = std_.optControl[1]->isChecked();
  const bool limitsOn = pc && !local;
  for (QLineEdit* box : {std_.txtMaxAmp, std_.txtMaxPower, std_.txtTestData}) box->setEnabled(limitsOn);
  const bool modesOn = !local && !isTrue(state_.Run[Channel{state_.DialogChannel}].Testing);
  for (QRadioButton* o : std_.optTestMode) o->setEnabled(modesOn);
  std_.txtEndVolt->setEnabled(true);
  std_.cboUseModel->setEnabled(true);
  for (QRadioButton* o : std_.optControl) o->setEnabled(true);
}

void SettingsDialog::subCommControl_Enable() {
  for (Channel ch : kChannels)
    enableOrSayWhy(comm_.txtAddress[ch], !isTrue(state_.Run[ch].Testing),
                   channelName(ch) + " は試験中のため変更できません。試験が終わってから設定画面を開き直してください。");
  const bool commOff = std::none_of(state_.Setting.begin(), state_.Setting.end(),
                                    [](const ChannelSetting& s) { return isTrue(s.UseCom); });
  for (QWidget* control : std::initializer_list<QWidget*>{comm_.txtComPort, comm_.cboBaudRate, comm_.txtComTime})
    enableOrSayWhy(control, commOff, kGreyedWhileCommunicating);
  // The apply takes the sample period only while no channel tests.
  enableOrSayWhy(comm_.txtSampleTime, !anyChannelTesting(state_), kGreyedWhileTesting);
}

void SettingsDialog::switchPage(int position) {
  if (position != 1 && position != 2) {
    prompter_.showMessage("Error : TabStrip1_Click", kAppTitle);
    return;
  }
  std_.fraStd->setVisible(position == 1);
  comm_.fraComm->setVisible(position == 2);
}

SettingEntries SettingsDialog::entries() const {
  SettingEntries e;
  e.modelPosition = std_.cboUseModel->currentIndex();
  e.maxAmp = textOf(std_.txtMaxAmp);
  e.maxPower = textOf(std_.txtMaxPower);
  e.localSelected = std_.optControl[0]->isChecked();
  e.pcSelected = std_.optControl[1]->isChecked();
  e.ccSelected = std_.optTestMode[0]->isChecked();
  e.crSelected = std_.optTestMode[1]->isChecked();
  e.testData = textOf(std_.txtTestData);
  e.endVolt = textOf(std_.txtEndVolt);
  e.comPort = textOf(comm_.txtComPort);
  e.baudPosition = comm_.cboBaudRate->currentIndex();
  for (Channel ch : kChannels) e.address[ch] = textOf(comm_.txtAddress[ch]);
  e.comTime = textOf(comm_.txtComTime);
  e.sampleTime = textOf(comm_.txtSampleTime);
  return e;
}

void SettingsDialog::apply() {
  const bool yes = prompter_.askYesNo(kApplyQuestion, kQuestionCaption);
  // The program may have closed the dialog while the question was open; then
  // the settings are already saved and nothing more is written.
  if (!open_) return;
  // Read after the answer: the tests running at this moment decide what is taken.
  if (yes) applySettingEntries(state_, Channel{state_.DialogChannel}, entries());
  close();
}

}  // namespace kelvora
