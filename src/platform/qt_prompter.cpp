#include "platform/qt_prompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace kelvora {
namespace {

// The box lives on the heap and is watched: when its owner is destroyed while
// the box is open (the window closes from a timer), the box goes with it and
// must not be deleted a second time.
QPointer<QMessageBox> makeBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
                              QWidget* owner) {
  return new QMessageBox(icon, QString::fromStdString(caption), QString::fromStdString(text),
                         QMessageBox::NoButton, owner);
}

}  // namespace

bool QtPrompter::askYesNo(const std::string& text, const std::string& caption) {
  QPointer<QMessageBox> box = makeBox(QMessageBox::Question, text, caption, owner_);
  QPushButton* yes = box->addButton(QStringLiteral("はい"), QMessageBox::YesRole);
  QPushButton* no = box->addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
  box->setDefaultButton(yes);
  box->setEscapeButton(no);
  box->exec();
  if (!box) return false;
  const bool consent = box->clickedButton() == yes;
  delete box;
  return consent;
}

void QtPrompter::showMessage(const std::string& text, const std::string& caption) {
  QPointer<QMessageBox> box = makeBox(QMessageBox::NoIcon, text, caption, owner_);
  box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box->exec();
  delete box;
}

}  // namespace kelvora
