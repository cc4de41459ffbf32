#include "ui/window_views.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/time_text.h"
#include "ui/main_window.h"

namespace kelvora {

namespace {
// One control of every panel, as the base type T.
template <typename T, typename Member>
PerChannel<T*> fromPanels(MainWindow& window, Member member) {
  PerChannel<T*> out;
  for (Channel ch : kChannels) out[ch] = window.panel(ch).*member;
  return out;
}
}  // namespace

int TrafficList::count() const { return list_.count(); }
void TrafficList::clear() { list_.clear(); }
void TrafficList::insertAtTop(const std::string& entry) { list_.insertItem(0, QString::fromStdString(entry)); }

void NoticeList::addNotice(const TimeRecord& localTime, const std::string& text) {
  std::string line = localTimeText(localTime) + "  " + text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  list_.insertItem(0, QString::fromStdString(line));
  while (list_.count() > kNoticeLimit) delete list_.takeItem(list_.count() - 1);
}

CheckBoxArray::CheckBoxArray(PerChannel<QAbstractButton*> boxes) : boxes_(boxes) {
  for (Channel ch : kChannels) {
    QAbstractButton* b = boxes_[ch];
    // A check box may be grayed, which `toggled` does not report.
    if (auto* check = qobject_cast<QCheckBox*>(b))
      QObject::connect(check, &QCheckBox::stateChanged, check, [this, ch] { clicked(ch); });
    else
      QObject::connect(b, &QAbstractButton::toggled, b, [this, ch] { clicked(ch); });
  }
}

void CheckBoxArray::clicked(Channel channel) {
  if (onClick_) onClick_(channel);
}

int CheckBoxArray::value(Channel channel) const {
  const QAbstractButton& b = box(channel);
  if (const auto* check = qobject_cast<const QCheckBox*>(&b)) {
    switch (check->checkState()) {
      case Qt::Unchecked: return 0;
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
    }
  }
  return b.isChecked() ? 1 : 0;
}

void CheckBoxArray::setValue(Channel channel, int value) {
  if (value < 0 || value > 2 || value == this->value(channel)) return;
  QAbstractButton& b = box(channel);
  auto* check = qobject_cast<QCheckBox*>(&b);
  if (check == nullptr) {
    if (value != 2) b.setChecked(value == 1);  // a toggle button has no grayed state
    return;
  }
  // Grayed only while set so from code: the operator's clicks go between ticked
  // and unticked.
  if (value != 2) check->setTristate(false);
  check->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

std::string FileNameBoxes::text(Channel channel) const { return boxes_[channel]->text().toStdString(); }

void FileNameBoxes::setText(Channel channel, const std::string& text) {
  boxes_[channel]->setText(QString::fromStdString(text));
}

void FileNameBoxes::setEnabled(Channel channel, bool enabled) { boxes_[channel]->setEnabled(enabled); }

std::string SecondMarkers::text(Channel channel) const { return labels_[channel]->text().toStdString(); }

void SecondMarkers::setText(Channel channel, const std::string& text) {
  QLabel& label = *labels_[channel];
  const QString next = QString::fromStdString(text);
  if (label.text() != next) label.setText(next);
}

WindowViews::WindowViews(MainWindow& window)
    : traffic(*window.lstComData),
      use(fromPanels<QAbstractButton>(window, &ChannelPanel::chkUse)),
      sync(fromPanels<QAbstractButton>(window, &ChannelPanel::chkSync)),
      fileNames(fromPanels<QLineEdit>(window, &ChannelPanel::txtFileName)),
      seconds(window.lblSecondCheck) {}

}  // namespace kelvora
