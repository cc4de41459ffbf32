#include "ui/test_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include <initializer_list>
#include <vector>

#include "chart/gothic_font.h"
#include "core/numbers.h"
#include "ui/window_beside.h"

namespace kelvora {
namespace {

std::string textOf(const QLineEdit* box) { return box->text().toStdString(); }
void setTextOf(QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); }
void setTextOf(QLabel* label, const std::string& text) { label->setText(QString::fromStdString(text)); }

}  // namespace

TestOptionsDialog::TestOptionsDialog(State& state, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state) {
  setObjectName(QStringLiteral("frmTestOptions"));
  setWindowTitle(QStringLiteral("試験条件"));
  setFont(gothicFont(9, false));
  form_ = buildTestOptionsForm(this);
  refreshTimer_.setInterval(kRefreshMs);
  connectHandlers();
}

void TestOptionsDialog::connectHandlers() {
  connect(form_.cboChannel, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    keepTyped();
    form_.lblMessage->clear();
    showChannel(Channel{index});
  });
  connect(form_.chkPulse, &QCheckBox::toggled, this, [this] { enablePulseBoxes(); });
  connect(form_.chkLeadAcid, &QCheckBox::toggled, this, [this] { enableGradeOnC25(); });
  connect(form_.cmdApply, &QPushButton::clicked, this, [this] { apply(); });
  connect(form_.cmdOk, &QPushButton::clicked, this, [this] {
    if (apply()) close();
  });
  connect(form_.cmdCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
}

void TestOptionsDialog::openFor(Channel channel) {
  if (isVisible()) {
    keepTyped();
  } else {
    for (Channel ch : kChannels) typed_[ch] = testOptionTexts(state_.Options[ch]);
    form_.lblMessage->clear();
  }
  showChannel(channel);
  if (!placed_ && parentWidget() != nullptr) {
    const QWidget* owner = parentWidget();
    layout()->activate();
    // The frame the window manager adds: the owner's, known also before this
    // window was ever shown.
    const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
    const QRect framed =
        besideOwner(size() + frame, size() + frame, owner->frameGeometry(), owner->screen()->availableGeometry());
    move(framed.topLeft());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

void TestOptionsDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshTimer_.start();
}

void TestOptionsDialog::hideEvent(QHideEvent* event) {
  refreshTimer_.stop();
  QWidget::hideEvent(event);
}

void TestOptionsDialog::showChannel(Channel ch) {
  shown_ = ch;
  {
    const QSignalBlocker blocker(form_.cboChannel);
    form_.cboChannel->setCurrentIndex(ch.index());
  }
  shownTesting_ = isTrue(state_.Run[ch].Testing);
  if (shownTesting_) typed_[ch] = testOptionTexts(state_.Options[ch]);
  fill(typed_[ch]);
  refresh();
}

// What the operator typed for the shown channel outlives a change of channel;
// a channel that tests shows only what it has.
void TestOptionsDialog::keepTyped() {
  if (!shownTesting_) typed_[shown_] = typed();
}

TestOptionTexts TestOptionsDialog::typed() const {
  const TestOptionsForm& f = form_;
  TestOptionTexts t;
  t.endCapacity = textOf(f.txtEndCapacity);
  t.endEnergy = textOf(f.txtEndEnergy);
  t.endTime = textOf(f.txtEndTime);
  t.rated = textOf(f.txtRated);
  t.pass = textOf(f.txtPass);
  t.resistanceLimit = textOf(f.txtResistanceLimit);
  t.pulseOn = f.chkPulse->isChecked();
  t.pulseAmps = textOf(f.txtPulseAmps);
  t.pulseSec = textOf(f.txtPulseSec);
  t.pulseAtStart = f.chkPulseStart->isChecked();
  t.pulseEveryMin = textOf(f.txtPulseEveryMin);
  t.pulseEveryPercent = textOf(f.txtPulseEveryPercent);
  t.leadAcid = f.chkLeadAcid->isChecked();
  t.gradeOnC25 = f.chkGradeOnC25->isChecked();
  return t;
}

void TestOptionsDialog::fill(const TestOptionTexts& t) {
  const TestOptionsForm& f = form_;
  setTextOf(f.txtEndCapacity, t.endCapacity);
  setTextOf(f.txtEndEnergy, t.endEnergy);
  setTextOf(f.txtEndTime, t.endTime);
  setTextOf(f.txtRated, t.rated);
  setTextOf(f.txtPass, t.pass);
  setTextOf(f.txtResistanceLimit, t.resistanceLimit);
  f.chkPulse->setChecked(t.pulseOn);
  setTextOf(f.txtPulseAmps, t.pulseAmps);
  setTextOf(f.txtPulseSec, t.pulseSec);
  f.chkPulseStart->setChecked(t.pulseAtStart);
  setTextOf(f.txtPulseEveryMin, t.pulseEveryMin);
  setTextOf(f.txtPulseEveryPercent, t.pulseEveryPercent);
  f.chkLeadAcid->setChecked(t.leadAcid);
  f.chkGradeOnC25->setChecked(t.gradeOnC25);
}

// What may change while the dialog is open: a test starts or ends, the
// settings dialog changes the mode, the setpoint, the end voltage or the line.
void TestOptionsDialog::refresh() {
  const bool testing = isTrue(state_.Run[shown_].Testing);
  if (testing && !shownTesting_) {
    // What was typed for a channel that began to test is not taken.
    typed_[shown_] = testOptionTexts(state_.Options[shown_]);
    fill(typed_[shown_]);
  }
  shownTesting_ = testing;
  const TestOptionsForm& f = form_;
  f.lblTesting->setVisible(testing);
  for (QLineEdit* box : {f.txtEndCapacity, f.txtEndEnergy, f.txtEndTime, f.txtRated, f.txtPass, f.txtResistanceLimit})
    box->setEnabled(!testing);
  f.chkLeadAcid->setEnabled(!testing);
  enableGradeOnC25();

  const ChannelSetting& s = state_.Setting[shown_];
  const PulseContext pulse = pulseContext(state_, shown_);
  setTextOf(f.lblEndNote,
            "作動終止電圧 " + formatNumber(s.EndVolt, Pattern::Fixed3) + " V のほか、先に達した条件で試験を終えます。");
  setTextOf(f.lblSetpoint, pulse.ccMode ? "(I1 = " + formatNumber(s.TestData, Pattern::Fixed3) + " A)" : "");
  const QString pulseNote = QString::fromStdString(pulse.ccMode ? pulsePollNote(pulse.pollMs) : kCcOnlyNote);
  if (f.lblPulseNote->text() != pulseNote) {
    f.lblPulseNote->setText(pulseNote);
    QPalette p = f.lblPulseNote->palette();
    p.setColor(QPalette::WindowText, pulse.ccMode ? palette().color(QPalette::WindowText) : QColor(Qt::darkRed));
    f.lblPulseNote->setPalette(p);
  }
  enablePulseBoxes();
}

// Grading on the capacity at 25 °C is a choice only for a lead-acid cell.
void TestOptionsDialog::enableGradeOnC25() {
  form_.chkGradeOnC25->setEnabled(!shownTesting_ && form_.chkLeadAcid->isChecked());
}

void TestOptionsDialog::enablePulseBoxes() {
  const TestOptionsForm& f = form_;
  const bool takesPulses = !shownTesting_ && pulseContext(state_, shown_).ccMode;
  f.chkPulse->setEnabled(takesPulses);
  const bool on = takesPulses && f.chkPulse->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{f.txtPulseAmps, f.txtPulseSec, f.chkPulseStart, f.txtPulseEveryMin,
                                                    f.txtPulseEveryPercent})
    w->setEnabled(on);
}

bool TestOptionsDialog::apply() {
  keepTyped();
  // The shown channel first, so that its refusal needs no change of channel.
  std::vector<Channel> order{shown_};
  for (Channel ch : kChannels)
    if (ch != shown_) order.push_back(ch);

  PerChannel<TestOptions> taken = state_.Options;
  for (Channel ch : order) {
    if (isTrue(state_.Run[ch].Testing)) continue;
    const OptionCheck check = checkTestOptions(typed_[ch], state_.Options[ch], pulseContext(state_, ch));
    if (!check.ok()) {
      const bool elsewhere = ch != shown_;
      if (elsewhere) showChannel(ch);
      setTextOf(form_.lblMessage, (elsewhere ? channelName(ch) + ": " : std::string()) + check.message);
      QWidget* box = boxOf(*check.field);
      box->setFocus(Qt::OtherFocusReason);
      if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
      return false;
    }
    taken[ch] = check.options;
  }
  state_.Options = taken;
  for (Channel ch : kChannels) typed_[ch] = testOptionTexts(state_.Options[ch]);
  fill(typed_[shown_]);
  form_.lblMessage->clear();
  if (applied_) applied_();
  return true;
}

QWidget* TestOptionsDialog::boxOf(OptionField field) const {
  const TestOptionsForm& f = form_;
  switch (field) {
    case OptionField::EndCapacity: return f.txtEndCapacity;
    case OptionField::EndEnergy: return f.txtEndEnergy;
    case OptionField::EndTime: return f.txtEndTime;
    case OptionField::Rated: return f.txtRated;
    case OptionField::Pass: return f.txtPass;
    case OptionField::ResistanceLimit: return f.txtResistanceLimit;
    case OptionField::PulseOn: return f.chkPulse;
    case OptionField::PulseAmps: return f.txtPulseAmps;
    case OptionField::PulseSec: return f.txtPulseSec;
    case OptionField::PulseEveryMin: return f.txtPulseEveryMin;
    case OptionField::PulseEveryPercent: return f.txtPulseEveryPercent;
  }
  return f.txtEndCapacity;
}

}  // namespace kelvora
