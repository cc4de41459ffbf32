#pragma once
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "core/prompter.h"

namespace kelvora {

// Message boxes owned by one window: questions with the question icon and the
// buttons "はい" (the default, or "いいえ" where asked so) and "いいえ"; messages with "OK" and no icon.
// Questions and messages are modal and return after the answer; error reports
// open a modeless box and return at once. Timers keep running while any box
// is open. Every box opens beside the owner, above the other windows, where it
// hides none of `keepVisible` and no other open box (PlacedBox).
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* owner, const std::vector<QWidget*>& keepVisible = {});
  ~QtPrompter() override;
  QtPrompter(const QtPrompter&) = delete;
  QtPrompter& operator=(const QtPrompter&) = delete;

  bool askYesNo(const std::string& text, const std::string& caption) override;
  bool askYesNoDefaultNo(const std::string& text, const std::string& caption) override;
  void showMessage(const std::string& text, const std::string& caption) override;
  void reportError(const std::string& text, const std::string& caption) override;
  void whenErrorsClosed(std::function<void()> done) override;
  void closeErrors() override;

 private:
  // One open error box and the reports it stands for beyond the first.
  struct OpenError {
    QPointer<QMessageBox> box;
    int laterFailures = 0;
  };
  bool ask(const std::string& text, const std::string& caption, bool yesIsDefault);
  QPointer<QMessageBox> makeBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption) const;
  void errorClosed(const std::string& text);
  bool anyErrorOpen() const;

  QPointer<QWidget> owner_;
  std::vector<QPointer<QWidget>> keepVisible_;
  std::map<std::string, OpenError> errors_;
  std::vector<std::function<void()>> afterErrors_;
};

}  // namespace kelvora
