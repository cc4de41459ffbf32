#include "ui/test_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

#include "core/setting_checks.h"
#include "core/test_option_checks.h"
#include "ui/dialog_fonts.h"
#include "ui/twips.h"

namespace kelvora {
namespace {

// Room around and between the groups, and between a group's rows, in twips.
constexpr int kMarginTwips = 150;
constexpr int kSpacingTwips = 90;
// Room at either end of a label that its text keeps clear of.
constexpr int kLabelClearTwips = 30;
// The buttons are as wide as the settings dialog's.
constexpr int kButtonWidthTwips = 1215;
// Room of a box beyond its widest text, for its frame and its inner margins.
constexpr int kBoxPaddingTwips = 240;

// The captions and units of the three groups; their widest ones set the
// columns of every group, so that the boxes stand one under the other.
constexpr const char* kCaptions[] = {"容量",         "電力量",        "時間",       "定格容量", "合格ライン",
                                     "内部抵抗上限", "パルス電流 I2", "パルス時間", "間隔",     "容量ごと"};
constexpr const char* kUnits[] = {"Ah", "Wh", "h:mm:ss", "%", "mΩ", "A", "s", "分"};

int twipsX(int twips, const QWidget* w) { return twipsToPixels(twips, w->logicalDpiX()); }

template <typename W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLabel* text(QWidget* parent, const char* name, const char* shown, const QFont& font) {
  auto* l = named(new QLabel(QString::fromUtf8(shown), parent), name);
  l->setFont(font);
  // The ink keeps clear of the label's ends, where the next control begins.
  const int clear = twipsX(kLabelClearTwips, parent);
  l->setContentsMargins(clear, 0, clear, 0);
  return l;
}

QLabel* note(QWidget* parent, const char* name, const char* shown) {
  return text(parent, name, shown, dialogNoteFont());
}

QLabel* coloured(QLabel* l, QColor colour) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

// A label whose place stays when it is hidden, so the dialog keeps its size.
QLabel* keptWhenHidden(QLabel* l) {
  QSizePolicy policy = l->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  l->setSizePolicy(policy);
  return l;
}

// The width of a label that holds the widest of the texts, its clear ends included.
int labelWidth(const QFont& font, const QWidget* w, std::span<const char* const> texts) {
  const QFontMetrics fm(font, w);
  int width = 0;
  for (const char* t : texts) width = std::max(width, fm.horizontalAdvance(QString::fromUtf8(t)));
  return width + 2 * twipsX(kLabelClearTwips, w);
}

// A group with its rows laid out on the shared columns: caption, box, unit and a
// note beside them.
class Rows {
 public:
  Rows(QWidget* dialog, const char* name, const char* title) : group_(named(new QGroupBox(dialog), name)) {
    group_->setTitle(QString::fromUtf8(title));
    group_->setFont(dialogListFont());
    grid_ = new QGridLayout(group_);
    const int spacing = twipsX(kSpacingTwips, dialog);
    grid_->setHorizontalSpacing(spacing);
    grid_->setVerticalSpacing(spacing);
    grid_->setColumnMinimumWidth(0, labelWidth(dialogCaptionFont(), dialog, kCaptions));
    grid_->setColumnMinimumWidth(2, labelWidth(dialogValueFont(), dialog, kUnits));
    grid_->setColumnStretch(3, 1);
    boxWidth_ = QFontMetrics(dialogValueFont(), dialog).horizontalAdvance(QStringLiteral("000:00:00")) +
                twipsX(kBoxPaddingTwips, dialog);
  }

  QGroupBox* group() const { return group_; }

  QLineEdit* box(const char* name, const char* caption, const char* unit) {
    const int row = grid_->rowCount();
    QLabel* c = text(group_, "", caption, dialogCaptionFont());
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->addWidget(c, row, 0);
    auto* b = named(new QLineEdit(group_), name);
    b->setFont(dialogValueFont());
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setFixedWidth(boxWidth_);
    c->setBuddy(b);
    grid_->addWidget(b, row, 1);
    grid_->addWidget(text(group_, "", unit, dialogValueFont()), row, 2);
    return b;
  }

  // A note at the right of the last row.
  void beside(QLabel* label) { grid_->addWidget(label, grid_->rowCount() - 1, 3); }

  QCheckBox* check(const char* name, const char* shown, int column) {
    auto* c = named(new QCheckBox(QString::fromUtf8(shown), group_), name);
    c->setFont(dialogListFont());
    grid_->addWidget(c, grid_->rowCount(), column, 1, 4 - column);
    return c;
  }

  QLabel* line(QLabel* label) {
    grid_->addWidget(label, grid_->rowCount(), 0, 1, 4);
    return label;
  }

 private:
  QGroupBox* group_;
  QGridLayout* grid_;
  int boxWidth_;
};

QPushButton* button(QWidget* dialog, const char* name, const char* shown) {
  auto* b = named(new QPushButton(QString::fromUtf8(shown), dialog), name);
  b->setFocusPolicy(Qt::StrongFocus);
  b->setAutoDefault(false);
  b->setMinimumWidth(twipsX(kButtonWidthTwips, dialog));
  return b;
}

}  // namespace

TestOptionsForm buildTestOptionsForm(QWidget* dialog) {
  TestOptionsForm f{};
  auto* root = new QVBoxLayout(dialog);
  const int margin = twipsX(kMarginTwips, dialog);
  root->setContentsMargins(margin, margin, margin, margin);
  root->setSpacing(twipsX(kSpacingTwips, dialog));
  root->setSizeConstraint(QLayout::SetFixedSize);

  auto* top = new QHBoxLayout;
  top->addWidget(text(dialog, "", "チャンネル", dialogCaptionFont()));
  f.cboChannel = named(new QComboBox(dialog), "cboChannel");
  f.cboChannel->setFont(dialogListFont());
  for (Channel ch : kChannels) f.cboChannel->addItem(QString::fromStdString(channelName(ch)));
  top->addWidget(f.cboChannel);
  top->addSpacing(margin);
  f.lblTesting = keptWhenHidden(coloured(note(dialog, "lblTesting", "試験中のため変更できません。"), Qt::darkRed));
  top->addWidget(f.lblTesting, 1);
  root->addLayout(top);
  root->addWidget(note(dialog, "", "0 または空欄の項目は使いません。"));

  Rows ends(dialog, "fraEnds", "終了条件");
  f.fraEnds = ends.group();
  f.txtEndCapacity = ends.box("txtEndCapacity", "容量", "Ah");
  f.txtEndEnergy = ends.box("txtEndEnergy", "電力量", "Wh");
  f.txtEndTime = ends.box("txtEndTime", "時間", "h:mm:ss");
  f.lblEndNote = ends.line(note(f.fraEnds, "lblEndNote", ""));
  root->addWidget(f.fraEnds);

  Rows grade(dialog, "fraGrade", "判定");
  f.fraGrade = grade.group();
  f.txtRated = grade.box("txtRated", "定格容量", "Ah");
  f.txtPass = grade.box("txtPass", "合格ライン", "%");
  grade.beside(note(f.fraGrade, "", "定格容量に対して"));
  f.txtResistanceLimit = grade.box("txtResistanceLimit", "内部抵抗上限", "mΩ");
  grade.line(note(f.fraGrade, "", "容量が合格ライン以上、内部抵抗の平均が上限以下なら合格です。"));
  f.chkLeadAcid = grade.check("chkLeadAcid", "鉛蓄電池", 0);
  f.chkGradeOnC25 = grade.check("chkGradeOnC25", "25 °C 換算値で判定", 1);
  root->addWidget(f.fraGrade);

  Rows pulse(dialog, "fraPulse", "内部抵抗測定");
  f.fraPulse = pulse.group();
  f.chkPulse = pulse.check("chkPulse", "測定する", 0);
  f.txtPulseAmps = pulse.box("txtPulseAmps", "パルス電流 I2", "A");
  f.lblSetpoint = note(f.fraPulse, "lblSetpoint", "");
  pulse.beside(f.lblSetpoint);
  f.txtPulseSec = pulse.box("txtPulseSec", "パルス時間", "s");
  f.chkPulseStart = pulse.check("chkPulseStart", "開始時 (10 s 後)", 1);
  f.txtPulseEveryMin = pulse.box("txtPulseEveryMin", "間隔", "分");
  f.txtPulseEveryPercent = pulse.box("txtPulseEveryPercent", "容量ごと", "%");
  pulse.beside(note(f.fraPulse, "", "定格容量に対して"));
  // As large as the widest figures of the poll note, so the dialog keeps its size.
  f.lblPulseNote = pulse.line(note(f.fraPulse, "lblPulseNote", ""));
  f.lblPulseNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QFontMetrics fm(f.lblPulseNote->font(), f.lblPulseNote);
  const QMargins margins = f.lblPulseNote->contentsMargins();
  const double slowestPoll = pulsePollMs(static_cast<std::int32_t>(kComTimeLimit), {}, true);
  f.lblPulseNote->setMinimumSize(fm.size(0, QString::fromStdString(pulsePollNote(slowestPoll)))
                                     .expandedTo(fm.size(0, QString::fromUtf8(kCcOnlyNote)))
                                     .grownBy(margins));
  root->addWidget(f.fraPulse);

  f.lblMessage = text(dialog, "lblMessage", "", dialogListFont());
  f.lblMessage->setWordWrap(true);
  QPalette red = f.lblMessage->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  f.lblMessage->setPalette(red);
  // Two lines of room, and no say in the dialog's width.
  f.lblMessage->setFixedHeight(2 * QFontMetrics(f.lblMessage->font(), f.lblMessage).lineSpacing() + 2);
  f.lblMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  root->addWidget(f.lblMessage);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  f.cmdOk = button(dialog, "cmdOk", "OK");
  f.cmdApply = button(dialog, "cmdApply", "適用");
  f.cmdCancel = button(dialog, "cmdCancel", "キャンセル");
  for (QPushButton* b : {f.cmdOk, f.cmdApply, f.cmdCancel}) buttons->addWidget(b);
  root->addLayout(buttons);
  return f;
}

}  // namespace kelvora
