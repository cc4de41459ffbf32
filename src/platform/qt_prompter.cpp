#include "platform/qt_prompter.h"

#include <QPushButton>
#include <algorithm>

#include "platform/placed_box.h"

namespace kelvora {
namespace {

void addOkButton(QMessageBox& box) {
  box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
}

// The second line of an error box that stood for further failures.
QString laterFailuresLine(int count) { return QStringLiteral("この表示の後にさらに %1 回失敗しました").arg(count); }

}  // namespace

QtPrompter::QtPrompter(QWidget* owner, const std::vector<QWidget*>& keepVisible)
    : owner_(owner), keepVisible_(keepVisible.begin(), keepVisible.end()) {}

// The box lives on the heap and is watched: when its owner is destroyed while
// the box is open (the window closes from a timer), the box goes with it and
// must not be deleted a second time.
QPointer<QMessageBox> QtPrompter::makeBox(QMessageBox::Icon icon, const std::string& text,
                                          const std::string& caption) const {
  return new PlacedBox(icon, QString::fromStdString(caption), QString::fromStdString(text), owner_, keepVisible_);
}

QtPrompter::~QtPrompter() {
  // The boxes report back to this prompter when they close; they go with it.
  for (auto& [text, open] : errors_) delete open.box;
}

bool QtPrompter::askYesNo(const std::string& text, const std::string& caption) { return ask(text, caption, true); }

bool QtPrompter::askYesNoDefaultNo(const std::string& text, const std::string& caption) {
  return ask(text, caption, false);
}

bool QtPrompter::ask(const std::string& text, const std::string& caption, bool yesIsDefault) {
  QPointer<QMessageBox> box = makeBox(QMessageBox::Question, text, caption);
  QPushButton* yes = box->addButton(QStringLiteral("はい"), QMessageBox::YesRole);
  QPushButton* no = box->addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
  box->setDefaultButton(yesIsDefault ? yes : no);
  box->setEscapeButton(no);
  box->exec();
  if (!box) return false;
  const bool consent = box->clickedButton() == yes;
  delete box;
  return consent;
}

void QtPrompter::showMessage(const std::string& text, const std::string& caption) {
  QPointer<QMessageBox> box = makeBox(QMessageBox::NoIcon, text, caption);
  addOkButton(*box);
  box->exec();
  delete box;
}

void QtPrompter::reportError(const std::string& text, const std::string& caption) {
  auto found = errors_.find(text);
  if (found != errors_.end() && found->second.box) {
    OpenError& open = found->second;
    open.box->setInformativeText(laterFailuresLine(++open.laterFailures));
    return;
  }
  QMessageBox* box = makeBox(QMessageBox::NoIcon, text, caption);
  addOkButton(*box);
  box->setAttribute(Qt::WA_DeleteOnClose);
  errors_[text] = OpenError{box, 0};
  QObject::connect(box, &QDialog::finished, box, [this, text] { errorClosed(text); });
  // Modeless: the window's buttons and its close box stay the operator's.
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void QtPrompter::closeErrors() {
  std::vector<QPointer<QMessageBox>> open;
  for (const auto& [text, error] : errors_) open.push_back(error.box);
  for (const QPointer<QMessageBox>& box : open)
    if (box) box->close();
}

void QtPrompter::whenErrorsClosed(std::function<void()> done) {
  if (!anyErrorOpen()) {
    done();
    return;
  }
  afterErrors_.push_back(std::move(done));
}

void QtPrompter::errorClosed(const std::string& text) {
  errors_.erase(text);
  if (anyErrorOpen()) return;
  std::vector<std::function<void()>> waiting;
  waiting.swap(afterErrors_);
  for (auto& done : waiting) done();
}

bool QtPrompter::anyErrorOpen() const {
  return std::any_of(errors_.begin(), errors_.end(), [](const auto& entry) { return !entry.second.box.isNull(); });
}

}  // namespace kelvora
