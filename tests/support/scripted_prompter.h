#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/prompter.h"

namespace kelvora::test {

// A prompter that answers questions from a script and records every box.
// whileOpen, when set, runs inside each box before it returns, to show handlers
// (timers, other flows) that run while a modal box is open.
class ScriptedPrompter : public Prompter {
 public:
  struct Box {
    bool question;
    std::string text;
    std::string caption;
  };

  // Queues the answers of the next questions; an unscripted question is answered "no".
  void answer(bool yes) { answers_.push_back(yes); }
  void answers(std::initializer_list<bool> list) { answers_.insert(answers_.end(), list); }

  bool askYesNo(const std::string& text, const std::string& caption) override;
  void showMessage(const std::string& text, const std::string& caption) override;

  std::vector<Box> boxes;
  std::function<void(const Box&)> whileOpen;

  std::vector<std::string> texts() const;
  std::size_t unansweredLeft() const { return answers_.size(); }

 private:
  std::deque<bool> answers_;
};

}  // namespace kelvora::test
