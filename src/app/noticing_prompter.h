#pragma once
#include <memory>
#include <set>
#include <string>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/views.h"

namespace kelvora {

// The main window's boxes, every error box's text also a notice, so that what a
// box said stays to be read after its OK. A text is noted once while boxes are
// open, as its box counts the further failures, and again once they are all closed.
class NoticingPrompter : public Prompter {
 public:
  NoticingPrompter(std::unique_ptr<Prompter> boxes, const Clock& clock, NoticeListView& notices)
      : clock_(clock), notices_(notices), boxes_(std::move(boxes)) {}

  bool askYesNo(const std::string& text, const std::string& caption) override {
    return boxes_->askYesNo(text, caption);
  }
  bool askYesNoDefaultNo(const std::string& text, const std::string& caption) override {
    return boxes_->askYesNoDefaultNo(text, caption);
  }
  void showMessage(const std::string& text, const std::string& caption) override { boxes_->showMessage(text, caption); }
  void reportError(const std::string& text, const std::string& caption) override {
    boxes_->reportError(text, caption);
    if (!noted_.insert(text).second) return;
    notices_.addNotice(clock_.localNow(), text);
    if (noted_.size() == 1) boxes_->whenErrorsClosed([this] { noted_.clear(); });
  }
  void whenErrorsClosed(std::function<void()> done) override { boxes_->whenErrorsClosed(std::move(done)); }
  void closeErrors() override { boxes_->closeErrors(); }

 private:
  const Clock& clock_;
  NoticeListView& notices_;
  std::set<std::string> noted_;
  // Last, so it goes first: a box closed on the way out still finds noted_.
  std::unique_ptr<Prompter> boxes_;
};

}  // namespace kelvora
