// The 試験条件 dialog on the offscreen platform: what it shows, what it takes
// and writes, and that its texts show whole.
#include "ui/test_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "core/load_tables.h"
#include "support/case_names.h"
#include "ui/label_fit.h"

namespace kelvora::test {
namespace {

// A dialog owned by a stand-in main window, over four channels in CC at 5 A
// with a 30 A limit, polled every 250 ms at 9600 baud.
class TestOptionsDialogTest : public ::testing::Test {
 protected:
  // Sets up what the dialog reads before a test opens it. The dialog gets this same State when the
  // fixture is built, so a test may still change state before open(), or while the dialog is
  // shown, and expect the dialog to follow.
  TestOptionsDialogTest() {
    state.Tables.fill();
    // ComTime is the 250 ms behind the pulse note: with one channel polled the note says 250 ms,
    // and two readings make the shortest pulse 0.5 s.
    state.Comm = {.ComPort = 1, .BaudIndex = 1, .SampleTime = 1, .ComTime = 250};
    // The figures come back in the expected texts: TestData 5 in CC as "5.000 A", EndVolt 10.5 as
    // "10.500 V". The 5 A is also the setpoint that one of the refused pulse currents equals.
    for (Channel ch : kChannels)
      state.Setting[ch] = {.UseModel = 1,
                           .MaxAmp = 30,
                           .MaxPower = 300,
                           .ControlPC = kTrue,
                           .TestMode = kModeCC,
                           .TestData = 5,
                           .EndVolt = 10.5};
    owner.resize(300, 200);
  }

  // An ASSERT in a helper leaves the helper, not the test, so a dialog that did not open is
  // reported here and the test's own lines still run.
  void open(int ch = 0) {
    dialog.openFor(Channel{ch});
    ASSERT_TRUE(dialog.isVisible());
  }
  // Looks a widget up at any depth by object name and type. A base class matches too, so
  // QAbstractButton finds push buttons and check boxes, and QWidget finds whatever bears the name.
  template <typename W>
  W* find(const char* name) {
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* box(const char* name) { return find<QLineEdit>(name); }
  std::string text(const char* name) { return box(name)->text().toStdString(); }
  std::string message() { return find<QLabel>("lblMessage")->text().toStdString(); }
  // Replaces the whole text of a box. Delete empties the selection first, so an empty typed string
  // leaves the box empty; a commit with no text would not remove the selection by itself.
  void type(const char* name, const QString& typed) {
    QLineEdit* b = box(name);
    b->setFocus();
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Delete);
    // What a Japanese input method types comes as its commit, as it does from one.
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(b, &commit);
  }
  void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
  // The list index is the channel number counted from 0, so choose(1) shows CH2. Choosing the
  // index already shown emits no change signal, so to have a page loaded again a test must go to
  // another channel and back.
  void choose(int ch) { find<QComboBox>("cboChannel")->setCurrentIndex(ch); }

  State state;
  QWidget owner;
  // Declared last because members are destroyed in reverse order: the dialog goes first and leaves
  // its parent's child list. If owner went first, it would delete this child, which is a member
  // and not on the heap. The state it was built on also outlives it.
  TestOptionsDialog dialog{state, &owner};
};

TEST_F(TestOptionsDialogTest, OpensModelessOnTheChannelWithItsStoredOptions) {
  TestOptions& o = state.Options[Channel{1}];
  o.EndCapacityAh = 2.5;
  // 10800 s, shown in the box as 3:00:00.
  o.EndTimeSec = 3 * 3600;
  o.PulseOn = true;
  o.PulseAmps = 8;
  o.PulseEveryMin = 10;
  open(1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("試験条件"));
  // With a parent the dialog belongs to the main window, yet it stays a window of its own and
  // blocks no input to the others.
  EXPECT_EQ(dialog.parentWidget(), &owner);
  EXPECT_TRUE(dialog.isWindow());
  EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
  EXPECT_EQ(find<QComboBox>("cboChannel")->currentText(), QStringLiteral("CH2"));
  EXPECT_EQ(text("txtEndCapacity"), "2.5");
  // A limit that was not set shows as an empty box, not as a number.
  EXPECT_EQ(text("txtEndEnergy"), "");
  EXPECT_EQ(text("txtEndTime"), "3:00:00");
  EXPECT_TRUE(find<QCheckBox>("chkPulse")->isChecked());
  EXPECT_EQ(text("txtPulseAmps"), "8");
  // PulseSec was not set above, so this is the default that TestOptions gives it.
  EXPECT_EQ(text("txtPulseSec"), "1");
  EXPECT_EQ(text("txtPulseEveryMin"), "10");
  EXPECT_EQ(find<QLabel>("lblEndNote")->text(),
            QStringLiteral("作動終止電圧 10.500 V のほか、先に達した条件で試験を終えます。"));
  EXPECT_EQ(find<QLabel>("lblSetpoint")->text(), QStringLiteral("(I1 = 5.000 A)"));

  // Opened again from elsewhere, it only changes the channel.
  type("txtEndEnergy", QStringLiteral("40"));
  // The dialog is still visible, so this call must keep the 40 typed for CH2, which was never
  // applied. Going back to CH2 shows that each channel has its own draft.
  dialog.openFor(Channel{3});
  EXPECT_EQ(dialog.shownChannel(), 3);
  choose(1);
  EXPECT_EQ(text("txtEndEnergy"), "40");
}

TEST_F(TestOptionsDialogTest, ApplyWritesWhatWasTypedForEachChannel) {
  open(0);
  // Full-width digits and a full-width point are read as 12.5.
  type("txtEndCapacity", QStringLiteral("１２．５"));
  // Two parts are hours and minutes: 1 × 3600 + 30 × 60 = 5400 s. After the apply the box shows
  // the stored value with its seconds, 1:30:00.
  type("txtEndTime", QStringLiteral("1:30"));
  // Changing the channel must not drop what was typed for CH1. The apply below runs while CH3 is
  // shown and still has to write both.
  choose(2);
  EXPECT_EQ(text("txtEndCapacity"), "");
  type("txtRated", QStringLiteral("2.6"));
  type("txtPass", QStringLiteral("80"));
  click("cmdApply");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(message(), "");
  EXPECT_EQ(state.Options[Channel{0}].EndCapacityAh, 12.5);
  EXPECT_EQ(state.Options[Channel{0}].EndTimeSec, 5400);
  EXPECT_EQ(state.Options[Channel{2}].RatedAh, 2.6);
  EXPECT_EQ(state.Options[Channel{2}].PassPercent, 80);
  // Compares the whole struct, so a value written to a channel that was not edited shows up
  // whichever field it lands in.
  EXPECT_EQ(state.Options[Channel{1}], TestOptions{});
  choose(0);
  EXPECT_EQ(text("txtEndCapacity"), "12.5");  // as the file keeps it
  EXPECT_EQ(text("txtEndTime"), "1:30:00");

  type("txtEndEnergy", QStringLiteral("20"));
  // OK writes as Apply does and then closes; Apply leaves the dialog open.
  click("cmdOk");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(state.Options[Channel{0}].EndEnergyWh, 20);
}

// 25 °C 換算値で判定 is a choice only while 鉛蓄電池 is checked, and both are kept.
TEST_F(TestOptionsDialogTest, TheLeadAcidChoicesAreTakenAndTheGradeOnC25NeedsTheFirst) {
  state.Options[Channel{1}].LeadAcid = true;
  open(1);
  auto* leadAcid = find<QCheckBox>("chkLeadAcid");
  auto* onC25 = find<QCheckBox>("chkGradeOnC25");
  EXPECT_EQ(leadAcid->text(), QStringLiteral("鉛蓄電池"));
  EXPECT_EQ(onC25->text(), QStringLiteral("25 °C 換算値で判定"));
  EXPECT_TRUE(leadAcid->isChecked());
  EXPECT_TRUE(onC25->isEnabled());
  onC25->click();
  click("cmdApply");
  // Checked while the dialog is still open, so the value comes from this Apply and not from the OK
  // further down.
  EXPECT_TRUE(state.Options[Channel{1}].GradeOnC25);

  choose(0);
  EXPECT_FALSE(leadAcid->isChecked());
  EXPECT_FALSE(onC25->isEnabled());
  leadAcid->click();
  // The second box follows the click at once, before anything is applied. Becoming enabled does
  // not check it, so GradeOnC25 is still false after OK.
  EXPECT_TRUE(onC25->isEnabled());
  click("cmdOk");
  EXPECT_TRUE(state.Options[Channel{0}].LeadAcid);
  EXPECT_FALSE(state.Options[Channel{0}].GradeOnC25);
}

TEST_F(TestOptionsDialogTest, CancelAndTheCloseBoxDropWhatWasTyped) {
  open(0);
  type("txtEndCapacity", QStringLiteral("3"));
  click("cmdCancel");
  EXPECT_FALSE(dialog.isVisible());
  // The dialog was hidden in between, so it loads the stored options afresh and the 3 is gone.
  // Opened while still visible, it would have kept the draft.
  open(0);
  EXPECT_EQ(text("txtEndCapacity"), "");
  type("txtEndCapacity", QStringLiteral("3"));
  dialog.close();
  EXPECT_EQ(state.Options[Channel{0}], TestOptions{});
}

TEST_F(TestOptionsDialogTest, ARefusedValueKeepsTheDialogOpenWithItsMessageAndWritesNothing) {
  open(0);
  // A valid value beside the refused one. That the options stay at their defaults shows the check
  // comes before the first write.
  type("txtEndEnergy", QStringLiteral("50"));
  type("txtEndCapacity", QStringLiteral("5000"));
  click("cmdOk");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(message(), "容量は 0.001～1000 Ah で入力してください。");
  EXPECT_EQ(state.Options[Channel{0}], TestOptions{});

  // A refusal on a channel not shown brings it up, named.
  type("txtEndCapacity", QStringLiteral("5"));
  choose(3);
  type("txtPass", QStringLiteral("90"));
  // Back to CH1, so that the refused value, a pass line without a rated capacity, belongs to a
  // channel that is not shown when Apply is clicked.
  choose(0);
  click("cmdApply");
  EXPECT_EQ(dialog.shownChannel(), 3);
  EXPECT_EQ(message(), "CH4: 合格ラインの判定には定格容量が必要です。定格容量を入力してください。");
  EXPECT_EQ(state.Options[Channel{0}], TestOptions{});  // all channels or none
  // The refusal has brought CH4 up, so this goes into CH4's box. CH1's 5 Ah is still in its draft
  // and is written by the same Apply.
  type("txtRated", QStringLiteral("2"));
  click("cmdApply");
  EXPECT_EQ(message(), "");
  EXPECT_EQ(state.Options[Channel{0}].EndCapacityAh, 5);
  EXPECT_EQ(state.Options[Channel{3}].PassPercent, 90);
}

// The box a refusal points at takes the focus.
struct RefusalRow {
  // One refused input: typed goes into box, and focused names the widget that must then hold the
  // focus. The two differ where the value to be put right is in another box. PrintTo makes a
  // failure show the case's name instead of the struct's bytes.
  const char* name;
  const char* box;
  const char* typed;
  const char* focused;
  friend void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }
};

class RefusedBox : public TestOptionsDialogTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(RefusedBox, TakesTheFocus) {
  const RefusalRow& row = GetParam();
  // A valid pulse, 8 A every 5 minutes above the 5 A setpoint, so that the one change a row makes
  // is what gets refused.
  state.Options[kCh1] = {.PulseOn = true, .PulseAmps = 8, .PulseEveryMin = 5};
  open(0);
  dialog.activateWindow();
  // QApplication::focusWidget() gives a widget only while its window is active, so the check below
  // needs the wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  type(row.box, QString::fromUtf8(row.typed));
  click("cmdApply");
  EXPECT_NE(message(), "");
  EXPECT_EQ(QApplication::focusWidget(), find<QWidget>(row.focused));
}

// Each row breaks one rule: 75 is no count of minutes, a pass line needs the rated capacity, 5 A
// equals the setpoint, and 0.3 s is under the 0.5 s of two readings at 250 ms. Emptying the
// interval leaves the pulse no time to run, and there the focus goes to the check box.
INSTANTIATE_TEST_SUITE_P(Boxes, RefusedBox,
                         ::testing::Values(RefusalRow{"time", "txtEndTime", "1:75", "txtEndTime"},
                                           RefusalRow{"pass without rated", "txtPass", "80", "txtRated"},
                                           RefusalRow{"pulse at the setpoint", "txtPulseAmps", "5", "txtPulseAmps"},
                                           RefusalRow{"pulse too short", "txtPulseSec", "0.3", "txtPulseSec"},
                                           RefusalRow{"no pulse time", "txtPulseEveryMin", "", "chkPulse"}),
                         RowName());

TEST_F(TestOptionsDialogTest, AChannelThatTestsShowsItsOptionsAndTakesNoChange) {
  state.Options[Channel{1}].EndCapacityAh = 2;
  state.Run[Channel{1}].Testing = kTrue;
  open(1);
  EXPECT_TRUE(find<QLabel>("lblTesting")->isVisible());
  EXPECT_EQ(text("txtEndCapacity"), "2");
  for (const char* name : {"txtEndCapacity", "txtEndTime", "txtRated", "txtResistanceLimit", "txtPulseAmps"})
    EXPECT_FALSE(box(name)->isEnabled()) << name;
  EXPECT_FALSE(find<QCheckBox>("chkPulse")->isEnabled());
  // The channel list stays usable, or the other channels could not be reached while this one
  // tests.
  EXPECT_TRUE(find<QComboBox>("cboChannel")->isEnabled());

  choose(0);
  EXPECT_FALSE(find<QLabel>("lblTesting")->isVisible());
  EXPECT_TRUE(box("txtEndCapacity")->isEnabled());

  // What was typed for a channel that began to test meanwhile is not taken.
  type("txtEndCapacity", QStringLiteral("4"));
  choose(2);
  type("txtEndCapacity", QStringLiteral("6"));
  // Set while CH3 is shown and after CH1's value was typed, so no page change tells the dialog of
  // it: Apply has to look at Run itself. The running channel is passed over without a message, and
  // CH3's value is still written.
  state.Run[Channel{0}].Testing = kTrue;
  click("cmdApply");
  EXPECT_EQ(message(), "");
  EXPECT_EQ(state.Options[Channel{0}], TestOptions{});
  EXPECT_EQ(state.Options[Channel{1}].EndCapacityAh, 2);
  EXPECT_EQ(state.Options[Channel{2}].EndCapacityAh, 6);
}

TEST_F(TestOptionsDialogTest, ThePulseGroupSaysThePollPeriodInCcAndIsOffInCr) {
  state.Options[Channel{2}] = {.PulseOn = true, .PulseAmps = 8, .PulseEveryMin = 5};
  state.Setting[Channel{2}].TestMode = kModeCR;
  state.Setting[Channel{2}].TestData = 50;
  open(0);
  EXPECT_EQ(find<QLabel>("lblPulseNote")->text(),
            QStringLiteral("パルス中はこのチャンネルを約 250 ms ごとに測ります。\n"
                           "パルス時間は 2 回分（0.5 s）以上にしてください。"));
  // The pulse's boxes take input while the measurement is on.
  EXPECT_TRUE(find<QCheckBox>("chkPulse")->isEnabled());
  EXPECT_FALSE(box("txtPulseAmps")->isEnabled());
  find<QCheckBox>("chkPulse")->click();
  EXPECT_TRUE(box("txtPulseAmps")->isEnabled());
  EXPECT_TRUE(find<QCheckBox>("chkPulseStart")->isEnabled());
  // Switched off again so that CH1 has no half-filled pulse pending when Apply, which takes the
  // channels together, is clicked on CH3's page.
  find<QCheckBox>("chkPulse")->click();

  // Taken in CC, with the two-line note. The CR page has a shorter note and no setpoint text, and
  // must not resize the dialog.
  const QSize size = dialog.size();
  choose(2);
  EXPECT_EQ(find<QLabel>("lblPulseNote")->text(), QStringLiteral("内部抵抗の測定は CC モードのときだけ行います。"));
  EXPECT_EQ(find<QLabel>("lblSetpoint")->text(), QString());
  for (const char* name :
       {"chkPulse", "txtPulseAmps", "txtPulseSec", "chkPulseStart", "txtPulseEveryMin", "txtPulseEveryPercent"})
    EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
  EXPECT_EQ(dialog.size(), size);  // nothing moves under the pointer

  // Its stored pulse stays as it is while the other boxes are taken.
  type("txtEndEnergy", QStringLiteral("30"));
  click("cmdApply");
  EXPECT_EQ(message(), "");
  EXPECT_TRUE(state.Options[Channel{2}].PulseOn);
  EXPECT_EQ(state.Options[Channel{2}].PulseAmps, 8);
  EXPECT_EQ(state.Options[Channel{2}].EndEnergyWh, 30);
}

// While another channel's communication is on, a pulse has every second tick:
// the note says so and the shortest pulse follows, as soon as that channel is
// switched on and off again.
TEST_F(TestOptionsDialogTest, ThePulseNoteAndItsShortestPulseFollowTheChannelsPolled) {
  state.Setting[kCh1].UseCom = kTrue;
  open(0);
  // Reads the label anew at each call, since its text changes during the test.
  const auto note = [&] { return find<QLabel>("lblPulseNote")->text().toStdString(); };
  EXPECT_EQ(note(),
            "パルス中はこのチャンネルを約 250 ms ごとに測ります。\nパルス時間は 2 回分（0.5 s）以上にしてください。");

  state.Setting[Channel{3}].UseCom = kTrue;
  // Away and back, because the note is brought up to date when a page is shown and choosing CH1
  // while it is shown would signal nothing.
  choose(1);
  choose(0);
  EXPECT_EQ(note(),
            "パルス中はこのチャンネルを約 500 ms ごとに測ります。\nパルス時間は 2 回分（1 s）以上にしてください。");
  find<QCheckBox>("chkPulse")->click();
  type("txtPulseAmps", QStringLiteral("8"));
  // Long enough with one channel polled, but two channels make the readings 500 ms apart, and two
  // of those need 1 s.
  type("txtPulseSec", QStringLiteral("0.5"));
  type("txtPulseEveryMin", QStringLiteral("5"));
  click("cmdApply");
  EXPECT_EQ(message(), "パルス時間は 1～60 s で入力してください。");
  EXPECT_FALSE(state.Options[kCh1].PulseOn);

  // No page change this time: the same 0.5 s is now accepted, so Apply works the shortest pulse
  // out from the channels switched on at that moment.
  state.Setting[Channel{3}].UseCom = kFalse;
  click("cmdApply");
  EXPECT_EQ(message(), "");
  EXPECT_EQ(state.Options[kCh1].PulseSec, 0.5);
}
TEST_F(TestOptionsDialogTest, OpensBesideItsOwnerNotOverIt) {
  owner.setGeometry(20, 20, 300, 200);
  owner.show();
  // The owner's frame is compared below, so its window must be up before the dialog picks its
  // place.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  open(0);
  EXPECT_FALSE(dialog.frameGeometry().intersects(owner.frameGeometry()));
}

TEST_F(TestOptionsDialogTest, TheBoxesOfEveryGroupStandOneUnderTheOther) {
  open(0);
  const QList<QLineEdit*> boxes = dialog.findChildren<QLineEdit*>();
  // Ties the count down, so a box added to or taken from the dialog has to be considered here as
  // well.
  ASSERT_EQ(boxes.size(), 10);
  const QRect first(boxes[0]->mapTo(&dialog, QPoint(0, 0)), boxes[0]->size());
  for (const QLineEdit* b : boxes) {
    // The boxes sit in different groups, so their own x() values have different origins. mapTo
    // brings them into the dialog's coordinates, where they can be compared.
    EXPECT_EQ(b->mapTo(&dialog, QPoint(0, 0)).x(), first.x()) << b->objectName().toStdString();
    EXPECT_EQ(b->width(), first.width()) << b->objectName().toStdString();
    EXPECT_TRUE(b->alignment() & Qt::AlignRight) << b->objectName().toStdString();
  }
}

// --- Texts whole at 96 DPI ---------------------------------------------------

// Whether a column of a grab holds ink: a pixel plainly off the background.
bool inkedColumn(const QImage& image, int x, QColor background) {
  for (int y = 0; y < image.height(); ++y) {
    const QColor c = image.pixelColor(x, y);
    // The three colour differences are added up, so faint smoothing at a glyph's edge does not
    // count. On white, a grey 32 lower in each colour gives 96 and is still background; 33 lower
    // gives 99 and is ink.
    if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
            std::abs(c.blue() - background.blue()) >
        96)
      return true;
  }
  return false;
}

// Every label's ink fits inside it (LabelFit's measure) and no grab of one has
// ink in its first or last column, where a cut text would end; check boxes and
// buttons are as wide as their texts need.
void expectWholeTexts(QWidget& dialog) {
  // The pixel sizes are meant for this resolution. ASSERT returns from the function, which is why
  // it gives back void.
  ASSERT_EQ(dialog.logicalDpiY(), 96);
  int labels = 0;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    // Hidden or empty labels have no ink to cut, such as the setpoint label in CR or the message
    // line before a refusal. They are not counted either.
    if (!label->isVisible() || label->text().isEmpty()) continue;
    const std::string name = label->text().toStdString();
    const QSize needs = inkNeeds(*label, label->font());
    EXPECT_LE(needs.width(), label->contentsRect().width()) << name;
    EXPECT_LE(needs.height(), label->contentsRect().height()) << name;
    const QImage image = label->grab().toImage();
    const QColor background = label->palette().color(label->backgroundRole());
    EXPECT_FALSE(inkedColumn(image, 0, background)) << name;
    EXPECT_FALSE(inkedColumn(image, image.width() - 1, background)) << name;
    ++labels;
  }
  // Keeps the loop from passing because it found hardly any labels to measure.
  EXPECT_GT(labels, 20);
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (!b->isVisible()) continue;
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
  }
  for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
    const int room = box->width() - box->textMargins().left() - box->textMargins().right() - 8;
    // 999:59:59 is the text of the longest time used below, 3599999 s, and serves as the measure
    // for the other boxes too.
    EXPECT_GE(room, box->fontMetrics().horizontalAdvance(QStringLiteral("999:59:59")))
        << box->objectName().toStdString();
  }
}

TEST_F(TestOptionsDialogTest, EveryTextShowsWholeInCcInCrWhileTestingAndWithTheLongestMessages) {
  // Wide values for CH1: 999 × 3600 + 59 × 60 + 59 = 3599999 s shows as 999:59:59. CH2 in CR and
  // CH3 testing give the other two looks of the page, each measured after choose().
  state.Options[kCh1] = {.EndCapacityAh = 999.999, .EndTimeSec = 3599999, .PulseOn = true, .PulseAmps = 29.999};
  state.Setting[Channel{1}].TestMode = kModeCR;
  state.Run[Channel{2}].Testing = kTrue;
  owner.show();
  open(0);
  // Sizes and grabs count only once the window is laid out and shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  expectWholeTexts(dialog);
  choose(1);
  expectWholeTexts(dialog);
  choose(2);
  expectWholeTexts(dialog);

  // The longest refusals, named after a channel not shown, in their two lines.
  choose(0);
  QLabel* message = find<QLabel>("lblMessage");
  for (const char* text : {"CH4: パルス時間は 2 回分の測定（131.1 s）以上が要りますが、上限の 60 s "
                           "を超えます。通信間隔を短くしてください。",
                           "CH4: パルス電流の上限（電流制限）が 0 A です。設定画面で電流制限を入力してください。",
                           "CH4: 内部抵抗を測る時期（開始時・間隔・容量ごと）を一つ以上指定してください。"}) {
    // Put straight into the label, so this measures the room it has without bringing about each
    // refusal. The text may need no more than the contents rectangle the dialog already gives it.
    message->setText(QString::fromUtf8(text));
    const QSize needs = inkNeeds(*message, message->font());
    EXPECT_LE(needs.width(), message->contentsRect().width()) << text;
    EXPECT_LE(needs.height(), message->contentsRect().height()) << text;
  }
}

}  // namespace
}  // namespace kelvora::test
