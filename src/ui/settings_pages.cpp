#include "ui/settings_pages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/twips.h"
#include "ui/window_style.h"

namespace kelvora::ui {
namespace {

// Fonts of the dialog: boxes and value or unit labels, row captions, the lists
// and the control options, the "Max" labels and the range note.
QFont valueFont() { return windowFont(Face::PGothic, 11.25, Weight::Bold); }
QFont captionFont() { return windowFont(Face::PGothic, 11.25, Weight::Regular); }
QFont listFont() { return windowFont(Face::PGothic, 9.75, Weight::Bold); }
QFont noteFont() { return windowFont(Face::PGothic, 9.75, Weight::Regular); }

struct Place {
  int left, top, width, height;
};

// Makes the controls of a page at their places in twips.
class PageBuilder {
 public:
  explicit PageBuilder(const Twips& twips) : twips_(twips) {}

  void place(QWidget* w, Place p) const { twips_.place(*w, p.left, p.top, p.width, p.height); }

  // A label at its place, or sized to its text when the place has no size.
  QLabel* label(QWidget* parent, const char* text, Place p, const QFont& font,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) const {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setFont(font);
    l->setAlignment(align);
    if (p.width > 0) {
      place(l, p);
    } else {
      l->move(twips_.px(p.left), twips_.px(p.top));
      l->adjustSize();
    }
    return l;
  }

  QLabel* rowCaption(QWidget* page, const char* text, Place p) const {
    return label(page, text, p, captionFont(), Qt::AlignRight | Qt::AlignVCenter);
  }

  QLabel* namedLabel(QWidget* parent, const char* name, const char* text, Place p) const {
    QLabel* l = label(parent, text, p, valueFont());
    l->setObjectName(QString::fromLatin1(name));
    return l;
  }

  QGroupBox* group(QWidget* page, Place p) const {
    auto* g = new QGroupBox(page);
    place(g, p);
    return g;
  }

  QLineEdit* textBox(QWidget* parent, const QString& name, const char* text, Place p) const {
    auto* box = new QLineEdit(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    box->setFont(valueFont());
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(box, p);
    return box;
  }

  QComboBox* list(QWidget* parent, const char* name, Place p) const {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->setFont(listFont());
    place(box, p);
    return box;
  }

  QRadioButton* option(QWidget* parent, const QString& name, const char* text, Place p, const QFont& font) const {
    auto* o = new QRadioButton(QString::fromUtf8(text), parent);
    o->setObjectName(name);
    o->setFont(font);
    place(o, p);
    return o;
  }

  QWidget* page(QWidget* dialog, const char* name, Place p) const {
    auto* w = new QWidget(dialog);
    w->setObjectName(QString::fromLatin1(name));
    place(w, p);
    return w;
  }

 private:
  const Twips& twips_;
};

}  // namespace

ChannelPage buildChannelPage(QWidget* dialog, const Twips& twips) {
  const PageBuilder b(twips);
  ChannelPage c{};
  c.fraStd = b.page(dialog, "fraStd", {0, 360, 5060, 2835});
  QWidget* p = c.fraStd;

  b.rowCaption(p, "使用機器型式：", {210, 120, 1740, 225});
  c.cboUseModel = b.list(b.group(p, {2040, -60, 2835, 555}), "cboUseModel", {180, 180, 2415, 315});

  b.rowCaption(p, "制御：", {210, 540, 1740, 225});
  QGroupBox* control = b.group(p, {2040, 420, 2835, 435});
  c.optControl[0] = b.option(control, "optControl0", "Local", {360, 180, 975, 180}, listFont());
  c.optControl[1] = b.option(control, "optControl1", "PC", {1560, 180, 975, 180}, listFont());
  c.optControl[0]->setChecked(true);

  b.rowCaption(p, "電流制限：", {480, 960, 1470, 225});
  b.rowCaption(p, "電力制限：", {480, 1320, 1470, 225});
  QGroupBox* limits = b.group(p, {2040, 780, 2835, 855});
  b.label(limits, "Max", {60, 180, 0, 0}, noteFont());
  c.lblMaxAmp = b.namedLabel(limits, "lblMaxAmp", "30", {420, 180, 495, 255});
  b.label(limits, "A", {1020, 180, 0, 0}, valueFont());
  c.txtMaxAmp = b.textBox(limits, "txtMaxAmp", "30.000", {1380, 120, 915, 330});
  b.label(limits, "A", {2460, 180, 0, 0}, valueFont());
  b.label(limits, "Max", {60, 540, 0, 0}, noteFont());
  c.lblMaxPower = b.namedLabel(limits, "lblMaxPower", "300", {420, 540, 495, 255});
  b.label(limits, "W", {1020, 540, 0, 0}, valueFont());
  c.txtMaxPower = b.textBox(limits, "txtMaxPower", "300.0", {1380, 480, 915, 330});
  b.label(limits, "W", {2460, 540, 0, 0}, valueFont());

  b.rowCaption(p, "試験モード：", {300, 1860, 1650, 225});
  QGroupBox* mode = b.group(p, {2040, 1560, 2835, 735});
  c.optTestMode[0] = b.option(mode, "optTestMode0", "CC Mode", {120, 180, 1095, 255}, dialog->font());
  c.optTestMode[1] = b.option(mode, "optTestMode1", "CR Mode", {120, 420, 1095, 255}, dialog->font());
  c.optTestMode[0]->setChecked(true);
  c.txtTestData = b.textBox(mode, "txtTestData", "500.00", {1380, 240, 915, 330});
  c.lblTestSymbol = b.namedLabel(mode, "lblTestSymbol", "A", {2400, 300, 240, 225});

  b.rowCaption(p, "作動終止電圧：", {300, 2460, 1650, 225});
  QGroupBox* endVolt = b.group(p, {2040, 2220, 2835, 615});
  c.txtEndVolt = b.textBox(endVolt, "txtEndVolt", "000.000", {1260, 180, 1035, 330});
  b.label(endVolt, "V", {2460, 240, 0, 0}, valueFont());
  return c;
}

CommonPage buildCommonPage(QWidget* dialog, const Twips& twips) {
  const PageBuilder b(twips);
  CommonPage c{};
  c.fraComm = b.page(dialog, "fraComm", {5220, 360, 5060, 2835});
  QWidget* p = c.fraComm;

  b.rowCaption(p, "COMポート：", {180, 120, 1740, 225});
  QGroupBox* port = b.group(p, {2040, -60, 2835, 495});
  b.label(port, "COM", {180, 180, 720, 225}, valueFont(), Qt::AlignRight | Qt::AlignVCenter);
  c.txtComPort = b.textBox(port, "txtComPort", "1", {1080, 120, 795, 330});

  b.rowCaption(p, "ボーレート：", {210, 540, 1740, 225});
  QGroupBox* baud = b.group(p, {2040, 360, 2835, 495});
  c.cboBaudRate = b.list(baud, "cboBaudRate", {240, 120, 1215, 315});
  b.label(baud, "bps", {1620, 180, 0, 0}, valueFont());

  b.rowCaption(p, "アドレス：", {480, 1020, 1470, 225});
  QGroupBox* addresses = b.group(p, {2040, 780, 2835, 1155});
  static constexpr const char* kChannelNames[kChannelCount] = {"CH1", "CH2", "CH3", "CH4"};
  for (int ch = 0; ch < kChannelCount; ++ch) {
    const int left = ch % 2 == 0 ? 0 : 1380;
    const int top = ch < 2 ? 0 : 360;
    b.label(addresses, kChannelNames[ch], {60 + left, 240 + top, 0, 0}, valueFont());
    c.txtAddress[static_cast<std::size_t>(ch)] =
        b.textBox(addresses, QStringLiteral("txtAddress%1").arg(ch), "0", {720 + left, 180 + top, 615, 330});
  }
  b.label(addresses, "(入力範囲 0-254)", {660, 900, 1500, 195}, noteFont(), Qt::AlignCenter);

  b.rowCaption(p, "通信間隔：", {180, 2040, 1800, 225});
  QGroupBox* comTime = b.group(p, {2040, 1860, 2835, 495});
  c.txtComTime = b.textBox(comTime, "txtComTime", "250", {420, 120, 1275, 330});
  b.label(comTime, "msec", {1920, 180, 0, 0}, valueFont());

  b.rowCaption(p, "ファイル保存周期：", {180, 2460, 1800, 225});
  QGroupBox* sample = b.group(p, {2040, 2280, 2835, 495});
  c.txtSampleTime = b.textBox(sample, "txtSampleTime", "1", {420, 120, 1275, 330});
  b.label(sample, "sec", {1920, 180, 0, 0}, valueFont());
  return c;
}

}  // namespace kelvora::ui
