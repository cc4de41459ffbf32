#pragma once
#include "core/prompter.h"

namespace kelvora {

// Hands every box on to a prompter chosen later: the settings dialog needs its
// prompter when it is made, but its boxes are owned by the dialog itself, whose
// prompter can only be made afterwards.
class ForwardingPrompter : public Prompter {
 public:
  void setTarget(Prompter* target) { target_ = target; }
  bool askYesNo(const std::string& text, const std::string& caption) override {
    return target_ != nullptr && target_->askYesNo(text, caption);
  }
  bool askYesNoDefaultNo(const std::string& text, const std::string& caption) override {
    return target_ != nullptr && target_->askYesNoDefaultNo(text, caption);
  }
  void showMessage(const std::string& text, const std::string& caption) override {
    if (target_ != nullptr) target_->showMessage(text, caption);
  }
  void reportError(const std::string& text, const std::string& caption) override {
    if (target_ != nullptr) target_->reportError(text, caption);
  }
  void whenErrorsClosed(std::function<void()> done) override {
    if (target_ != nullptr) {
      target_->whenErrorsClosed(std::move(done));
    } else {
      done();
    }
  }
  void closeErrors() override {
    if (target_ != nullptr) target_->closeErrors();
  }

 private:
  Prompter* target_ = nullptr;
};

}  // namespace kelvora
