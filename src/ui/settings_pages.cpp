#include "ui/settings_pages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/dialog_fonts.h"
#include "ui/label_fit.h"
#include "ui/twips.h"

namespace kelvora {
namespace {

constexpr int kOptionCircleTwips = 180;

struct Twips {
  int left, top, width, height;
};

void place(QWidget* w, Twips t) { w->setGeometry(twipsRect(t.left, t.top, t.width, t.height, w)); }

// A label at a design place, or sized to its text when the place has no size.
QLabel* label(QWidget* parent, const char* text, Twips t, const QFont& font,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setFont(font);
  l->setAlignment(align);
  if (t.width > 0) {
    place(l, t);
  } else {
    l->move(twipsRect(t.left, t.top, 0, 0, l).topLeft());
    l->adjustSize();
  }
  return l;
}

// A caption at the left of its row; the longest, "ファイル保存周期：", is made
// smaller to keep 4 px clear at either side at 96 DPI.
QLabel* rowCaption(QWidget* page, const char* text, Twips t) {
  QLabel* l = label(page, text, t, dialogCaptionFont(), Qt::AlignRight | Qt::AlignVCenter);
  fitTextToLabel(*l, {60, 0});
  return l;
}

QLabel* namedLabel(QWidget* parent, const char* name, const char* text, Twips t) {
  QLabel* l = label(parent, text, t, dialogValueFont());
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QGroupBox* group(QWidget* page, Twips t) {
  auto* g = new QGroupBox(page);
  place(g, t);
  return g;
}

QLineEdit* textBox(QWidget* parent, const QString& name, const char* text, Twips t) {
  auto* box = new QLineEdit(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  box->setFont(dialogValueFont());
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(box, t);
  return box;
}

QComboBox* list(QWidget* parent, const char* name, Twips t) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(false);
  box->setFont(dialogListFont());
  place(box, t);
  return box;
}

// An option whose circle is 180 twips across, as tall as the Local and PC
// options: the style's own circles of the CC and CR options, which stand 240
// twips apart, all but touched.
QRadioButton* option(QWidget* parent, const QString& name, const char* text, Twips t, const QFont& font) {
  auto* o = new QRadioButton(QString::fromUtf8(text), parent);
  o->setObjectName(name);
  o->setFont(font);
  const int circle = twipsToPixels(kOptionCircleTwips, o->logicalDpiY());
  o->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: %1px; height: %1px; }").arg(circle));
  place(o, t);
  return o;
}

QWidget* page(QWidget* dialog, const char* name, Twips t) {
  auto* p = new QWidget(dialog);
  p->setObjectName(QString::fromLatin1(name));
  place(p, t);
  return p;
}

}  // namespace

ChannelPage buildChannelPage(QWidget* dialog) {
  ChannelPage c{};
  c.fraStd = page(dialog, "fraStd", {0, 360, 5060, 2835});
  QWidget* p = c.fraStd;

  rowCaption(p, "使用機器型式：", {210, 120, 1740, 225});
  c.cboUseModel = list(group(p, {2040, -60, 2835, 555}), "cboUseModel", {180, 180, 2415, 315});

  rowCaption(p, "制御：", {210, 540, 1740, 225});
  QGroupBox* control = group(p, {2040, 420, 2835, 435});
  c.optControl[0] = option(control, "optControl0", "Local", {360, 180, 975, 180}, dialogListFont());
  c.optControl[1] = option(control, "optControl1", "PC", {1560, 180, 975, 180}, dialogListFont());
  c.optControl[0]->setChecked(true);

  rowCaption(p, "電流制限：", {480, 960, 1470, 225});
  rowCaption(p, "電力制限：", {480, 1320, 1470, 225});
  QGroupBox* limits = group(p, {2040, 780, 2835, 855});
  label(limits, "Max", {60, 180, 0, 0}, dialogNoteFont());
  c.lblMaxAmp = namedLabel(limits, "lblMaxAmp", "30", {450, 180, 495, 255});
  // The limit stands at the right of its field, clear of "Max" before it and of
  // its unit after it whatever the font engine's hinting makes of the widths.
  c.lblMaxAmp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label(limits, "A", {1020, 180, 0, 0}, dialogValueFont());
  c.txtMaxAmp = textBox(limits, "txtMaxAmp", "30.000", {1380, 120, 915, 330});
  label(limits, "A", {2460, 180, 0, 0}, dialogValueFont());
  label(limits, "Max", {60, 540, 0, 0}, dialogNoteFont());
  c.lblMaxPower = namedLabel(limits, "lblMaxPower", "300", {450, 540, 495, 255});
  c.lblMaxPower->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label(limits, "W", {1020, 540, 0, 0}, dialogValueFont());
  c.txtMaxPower = textBox(limits, "txtMaxPower", "300.0", {1380, 480, 915, 330});
  label(limits, "W", {2460, 540, 0, 0}, dialogValueFont());

  rowCaption(p, "試験モード：", {300, 1860, 1650, 225});
  QGroupBox* mode = group(p, {2040, 1560, 2835, 735});
  c.optTestMode[0] = option(mode, "optTestMode0", "CC Mode", {120, 180, 1095, 255}, dialog->font());
  c.optTestMode[1] = option(mode, "optTestMode1", "CR Mode", {120, 420, 1095, 255}, dialog->font());
  c.optTestMode[0]->setChecked(true);
  c.txtTestData = textBox(mode, "txtTestData", "500.00", {1380, 240, 915, 330});
  c.lblTestSymbol = namedLabel(mode, "lblTestSymbol", "A", {2400, 300, 240, 225});

  rowCaption(p, "作動終止電圧：", {300, 2460, 1650, 225});
  QGroupBox* endVolt = group(p, {2040, 2220, 2835, 615});
  c.txtEndVolt = textBox(endVolt, "txtEndVolt", "000.000", {1260, 180, 1035, 330});
  label(endVolt, "V", {2460, 240, 0, 0}, dialogValueFont());
  return c;
}

CommonPage buildCommonPage(QWidget* dialog) {
  CommonPage c{};
  c.fraComm = page(dialog, "fraComm", {5220, 360, 5060, 2835});
  QWidget* p = c.fraComm;

  rowCaption(p, "COMポート：", {180, 120, 1740, 225});
  QGroupBox* port = group(p, {2040, -60, 2835, 495});
  label(port, "COM", {180, 180, 720, 225}, dialogValueFont(), Qt::AlignRight | Qt::AlignVCenter);
  c.txtComPort = textBox(port, "txtComPort", "1", {1080, 120, 795, 330});

  rowCaption(p, "ボーレート：", {210, 540, 1740, 225});
  QGroupBox* baud = group(p, {2040, 360, 2835, 495});
  c.cboBaudRate = list(baud, "cboBaudRate", {240, 120, 1215, 315});
  label(baud, "bps", {1620, 180, 0, 0}, dialogValueFont());

  rowCaption(p, "アドレス：", {480, 1020, 1470, 225});
  QGroupBox* addresses = group(p, {2040, 780, 2835, 1155});
  for (Channel ch : kChannels) {
    const int left = ch.index() % 2 == 0 ? 0 : 1380;
    const int top = ch.index() < 2 ? 0 : 360;
    label(addresses, channelName(ch).c_str(), {60 + left, 240 + top, 0, 0}, dialogValueFont());
    c.txtAddress[ch] =
        textBox(addresses, QStringLiteral("txtAddress%1").arg(ch.index()), "0", {720 + left, 180 + top, 615, 330});
  }
  label(addresses, "(入力範囲 0-254)", {660, 900, 1500, 195}, dialogNoteFont(), Qt::AlignCenter);

  rowCaption(p, "通信間隔：", {180, 2040, 1800, 225});
  QGroupBox* comTime = group(p, {2040, 1860, 2835, 495});
  c.txtComTime = textBox(comTime, "txtComTime", "250", {420, 120, 1275, 330});
  label(comTime, "msec", {1920, 180, 0, 0}, dialogValueFont());

  rowCaption(p, "ファイル保存周期：", {180, 2460, 1800, 225});
  QGroupBox* sample = group(p, {2040, 2280, 2835, 495});
  c.txtSampleTime = textBox(sample, "txtSampleTime", "1", {420, 120, 1275, 330});
  label(sample, "sec", {1920, 180, 0, 0}, dialogValueFont());
  return c;
}

}  // namespace kelvora
