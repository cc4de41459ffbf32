/*
 * Builds one channel's widgets at fixed places on the main window, and words a program step or an
 * ended test for display. PanelBuilder creates each widget as a child of the window, shifts it to
 * the channel's quadrant and sets its font; the ChannelPanel constructor calls it row by row and
 * keeps pointers to the widgets that change later. The constructor also fits the end banner's
 * fonts to the same texts that endBannerLook hands out, so a longer banner text has to be fitted
 * there too.
 */
#include "ui/channel_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "chart/gothic_font.h"
#include "core/cell_grade.h"
#include "core/numbers.h"
#include "ui/colour_button.h"
#include "ui/label_fit.h"
#include "ui/shapes.h"
#include "ui/space_wrap_label.h"
#include "ui/twips.h"
#include "ui/window_style.h"

namespace kelvora {

namespace {

constexpr double kCaptionPt = 11.25;

// Places the controls of one panel at their twips, shifted to the channel's quadrant.
class PanelBuilder {
 public:
  // The channel index counts from 0: for CH4, index 3, dx_ is 5400 and dy_ is 4260, so a control
  // given at left 120 lands at 5520.
  PanelBuilder(QWidget& window, int channel) : window_(window), dx_(panelLeft(channel)), dy_(panelTop(channel)) {}

  // Returns the widget it was given, so that creating, placing and storing fit in one expression.
  template <typename W>
  W* put(W* widget, int left, int top, int width, int height) {
    widget->setGeometry(twipsRect(left + dx_, top + dy_, width, height, &window_));
    return widget;
  }

  // Label may be a QLabel subclass with wrapping of its own. The text is converted by its length,
  // since a string_view need not end in a null. Callers give only the horizontal alignment.
  template <typename Label = QLabel>
  Label* label(std::string_view text, QFont font, Qt::Alignment align, int l, int t, int w, int h) {
    auto* lbl =
        put(new Label(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), &window_), l, t, w, h);
    lbl->setFont(font);
    lbl->setAlignment(align | Qt::AlignVCenter);
    return lbl;
  }
  // A fixed text, in a font small enough for it to show whole.
  QLabel* fixedText(const char* text, QFont font, Qt::Alignment align, int l, int t, int w, int h) {
    QLabel* lbl = label(text, font, align, l, t, w, h);
    // Comes last: the fitting is handed nothing but the label, so size, text and font must already
    // be set.
    fitTextToLabel(*lbl);
    return lbl;
  }
  QLabel* caption(const char* text, int l, int t, int w, int h, double pt = kCaptionPt) {
    return fixedText(text, gothicFont(pt, false), Qt::AlignRight, l, t, w, h);
  }
  QLabel* unit(const char* text, int l, int t, int w, int h) {
    return fixedText(text, gothicFont(kCaptionPt, true), Qt::AlignHCenter, l, t, w, h);
  }
  // A value field: centred, bold, single border, "-" until the first refresh.
  QLabel* value(int l, int t, int w, int h, double pt = kCaptionPt) {
    QLabel* lbl = label("-", gothicFont(pt, true), Qt::AlignHCenter, l, t, w, h);
    lbl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lbl->setLineWidth(1);
    // Needed for a background colour set in the label's palette to be painted.
    lbl->setAutoFillBackground(true);
    return lbl;
  }
  template <typename Button = QPushButton>
  Button* button(const char* text, int l, int t, int w, int h) {
    auto* btn = put(new Button(QString::fromUtf8(text), &window_), l, t, w, h);
    btn->setFont(gothicFont(9, true));
    return btn;
  }
  void frame(int l, int t, int w, int h) { put(new EtchedFrame(&window_), l, t, w, h); }

  QWidget& window() { return window_; }

 private:
  QWidget& window_;
  int dx_;
  int dy_;
};

}  // namespace

// Voltage and None leave the switch for the shared text at the end. There is no default, so a
// compiler can warn when a new reason is left out.
std::string_view endBannerText(EndReason reason) {
  switch (reason) {
    case EndReason::Capacity: return " 容量 到達";
    case EndReason::Energy: return " 電力量 到達";
    case EndReason::Time: return " 時間 到達";
    case EndReason::Program: return " プログラム 終了";
    case EndReason::Limit: return " 安全制限 到達";
    case EndReason::Voltage:
    case EndReason::None: break;
  }
  return " 終止電圧 到達";
}

namespace {
// Shared by the banner, its tooltip and the font fitting, so the font is measured on the very text
// shown.
constexpr std::string_view kByHandText = "終了 (手動)";
}  // namespace

std::string stepShownText(const StepStage& stage) {
  std::string text = formatNumber(std::int64_t{stage.Number}, Pattern::Whole) + "/" +
                     formatNumber(std::int64_t{stage.Count}, Pattern::Whole);
  return stage.Label.empty() ? text : text + " " + stage.Label;
}

// A grade outranks the way the test ended, and an end by hand outranks the noted cause. A run
// graded Fail with cause None and not ended by hand gives Graded, failed set, and the voltage end
// as its tooltip.
EndBannerLook endBannerLook(const ChannelRun& run) {
  if (run.EndGrade == Grade::None) {
    if (isTrue(run.EndedByHand)) return {EndBannerLook::ByHand, kByHandText, false, {}};
    return {EndBannerLook::Reached, endBannerText(run.EndCause), false, {}};
  }
  // The end-voltage watch's own end is the voltage's also where no cause was noted.
  const EndReason end = run.EndCause == EndReason::None ? EndReason::Voltage : run.EndCause;
  return {EndBannerLook::Graded, gradeText(run.EndGrade), run.EndGrade == Grade::Fail,
          isTrue(run.EndedByHand) ? kByHandText : endReasonText(end)};
}

// Positions are those of CH1 in twips, 15 to a pixel at 96 DPI. Qt's default tab order follows
// creation, so moving a button, box or field in this sequence also moves its turn for the Tab key.
ChannelPanel::ChannelPanel(QWidget& window, Channel channel) {
  PanelBuilder b(window, channel.index());

  // Frames first, so that the controls lie above their outlines.
  b.frame(1980, 120, 1335, 375);
  // Rows start 540 apart and are 435 high, which leaves 105 twips, 7 px at 96 DPI, between frames.
  for (int top : {1020, 1560, 2100, 2640, 3180}) b.frame(60, top, 5175, 435);
  b.frame(60, 3720, 5175, 495);

  chkUse = b.put(new QCheckBox(QStringLiteral("通信開始"), &b.window()), 120, 180, 1095, 255);
  chkUse->setFont(gothicFont(9.75, true));

  const QString title = QStringLiteral("CH") + QString::number(channel.number());
  lblTitle = b.label("", arialFont(14.25, true), Qt::AlignHCenter, 2040, 120, 1215, 315);
  // Set separately because label() takes UTF-8 text and the title is a QString.
  lblTitle->setText(title);
  lblUseModel = b.value(3360, 240, 855, 255, 9.75);
  cmdSetting = b.button("設定", 4260, 120, 915, 375);

  b.caption("ファイル名：", 120, 645, 1095, 225);
  txtFileName = b.put(new QLineEdit(&b.window()), 1320, 600, 3135, 315);
  txtFileName->setFont(gothicFont(kCaptionPt, false));
  b.fixedText(".csv", gothicFont(14.25, true), Qt::AlignLeft, 4560, 615, 540, 285);

  b.caption("制御：", 180, 1140, 585, 225);
  lblControl = b.value(780, 1080, 735, 315);
  b.caption("モード：", 1620, 1125, 690, 225);
  lblTestMode = b.value(2340, 1080, 615, 315);
  b.caption("設定値：", 3060, 1125, 855, 225);
  lblTestData = b.value(3960, 1080, 915, 315);
  lblTestSymbol = b.unit("-", 4920, 1125, 240, 225);

  b.caption("電圧：", 240, 1665, 570, 225);
  b.caption("現在値", 900, 1680, 585, 195, 9.75);
  lblpvVolt = b.value(1560, 1620, 1035, 315);
  b.unit("V", 2640, 1665, 240, 225);
  // Two lines, "作動終止" over "電圧", as tall as the row's frame: the ink keeps
  // 2 px clear of the frame's lines at 96 DPI.
  fitTextToLabel(
      *b.label<SpaceWrapLabel>("作動終止 電圧", gothicFont(9.75, false), Qt::AlignRight, 2940, 1560, 780, 435),
      {15, 60});
  lblEndVolt = b.value(3780, 1620, 1035, 315);
  b.unit("V", 4860, 1665, 240, 225);

  b.caption("現在値：", 120, 2205, 795, 225);
  lblpvAmp = b.value(1080, 2160, 915, 315);
  b.unit("A", 2100, 2205, 240, 225);
  lblpvOhm = b.value(2460, 2160, 915, 315);
  b.unit("Ω", 3480, 2205, 240, 225);
  lblpvWat = b.value(3840, 2160, 915, 315);
  b.unit("W", 4860, 2205, 240, 225);

  b.caption("Load State：", 240, 2745, 1260, 225);
  lblLoadState = b.value(1620, 2700, 915, 315);
  b.caption("Alarm：", 2580, 2745, 840, 225);
  lblAlarm = b.value(3480, 2700, 1635, 315);

  b.caption("経過時間：", 480, 3300, 1020, 225);
  lblTime = b.value(1620, 3240, 2535, 315, 12);
  lblStep = b.label("", gothicFont(8, false), Qt::AlignLeft, 4200, 3270, 975, 255);
  // Hidden explicitly, since a child widget otherwise appears together with its window.
  lblStep->hide();

  // Held as a ColourButton until its checked face is set; chkSync is a plain QPushButton pointer,
  // which has no setCheckedFace.
  auto* sync = b.button<ColourButton>("連動", 180, 3780, 615, 375);
  sync->setCheckable(true);
  sync->setCheckedFace(colour::kPressedFace);
  chkSync = sync;
  b.caption("試験：", 900, 3855, 570, 225);
  cmdStart = b.button<ColourButton>("開始", 1620, 3780, 1215, 375);
  cmdEnd = b.button<ColourButton>("終了", 2940, 3780, 1215, 375);

  // On one line or, where that is too wide, broken at its space into "終止電圧"
  // over "到達"; 2 px of the green kept clear around the ink at 96 DPI. Fitted to
  // the end voltage's text, the longest: the other ends' texts fit in its font.
  lblTestFinish = b.label<SpaceWrapLabel>(endBannerText(EndReason::Voltage), gothicFont(9, true), Qt::AlignHCenter,
                                          4260, 3780, 885, 345);
  // Uses the banner itself as the measure. Text and starting size are set anew on each call,
  // because the call before left its own text and a font that may have shrunk. The margins of 30
  // twips are the 2 px.
  const auto fittedFont = [this](std::string_view text, double pt) {
    lblTestFinish->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    lblTestFinish->setFont(gothicFont(pt, true));
    fitTextToLabel(*lblTestFinish, {30, 30});
    return lblTestFinish->font();
  };
  // Fitted to the Fail text, starting from 14 pt; the font is copied out because the next call
  // overwrites the label's.
  finishGradeFont = fittedFont(gradeText(Grade::Fail), 14);
  finishByHandFont = fittedFont(kByHandText, 12);
  // Must stay the last fit: its result is not stored but left on the label, as the font for an end
  // that was reached.
  fittedFont(endBannerText(EndReason::Voltage), 9);
  lblTestFinish->setAutoFillBackground(true);
  QPalette finish = lblTestFinish->palette();
  // Shows only because the label fills its own background; the palette is a copy and has to be set
  // back.
  finish.setColor(QPalette::Window, colour::kGreen);
  lblTestFinish->setPalette(finish);
  lblTestFinish->hide();
}

}  // namespace kelvora
