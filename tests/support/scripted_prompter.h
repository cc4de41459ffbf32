#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/prompter.h"

namespace kelvora::test {

// A prompter that answers questions from a script and records every box.
// whileOpen, when set, runs inside each modal box (question or message) before it
// returns, to show handlers (timers, other flows) that run while it is open.
// Error reports behave as the real ones: the box stays open, without blocking,
// until the test closes it (closeErrors), and a report of a text whose box is
// open only counts.
class ScriptedPrompter : public Prompter {
 public:
  struct Box {
    bool question;
    std::string text;
    std::string caption;
    bool error = false;      // opened by reportError, returned at once
    bool defaultNo = false;  // a question whose default button is いいえ
  };

  // Queues the answers of the next questions; an unscripted question is answered "no".
  void answer(bool yes) { answers_.push_back(yes); }
  void answers(std::initializer_list<bool> list) { answers_.insert(answers_.end(), list); }

  bool askYesNo(const std::string& text, const std::string& caption) override;
  bool askYesNoDefaultNo(const std::string& text, const std::string& caption) override;
  void showMessage(const std::string& text, const std::string& caption) override;
  void reportError(const std::string& text, const std::string& caption) override;
  void whenErrorsClosed(std::function<void()> done) override;

  // The operator closes every open error box.
  void closeErrors() override;
  bool errorOpen(const std::string& text) const { return openErrors_.count(text) != 0; }
  // Reports of a text while its box was open, since it opened.
  int laterFailures(const std::string& text) const;

  std::vector<Box> boxes;
  std::function<void(const Box&)> whileOpen;

  std::vector<std::string> texts() const;
  std::size_t unansweredLeft() const { return answers_.size(); }

 private:
  bool ask(Box box);

  std::deque<bool> answers_;
  std::map<std::string, int> openErrors_;  // text -> later failures
  std::vector<std::function<void()>> afterErrors_;
};

}  // namespace kelvora::test
