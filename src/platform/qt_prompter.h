#pragma once
#include <QPointer>
#include <QWidget>

#include "core/prompter.h"

namespace kelvora {

// Modal message boxes owned by one window: questions with the question icon and
// the buttons "はい" (the default) and "いいえ"; messages with "OK" and no icon.
// Timers keep running while a box is open.
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* owner) : owner_(owner) {}

  bool askYesNo(const std::string& text, const std::string& caption) override;
  void showMessage(const std::string& text, const std::string& caption) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace kelvora
