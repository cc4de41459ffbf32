#include "support/scripted_prompter.h"

namespace kelvora::test {

bool ScriptedPrompter::askYesNo(const std::string& text, const std::string& caption) {
  return ask({true, text, caption});
}

bool ScriptedPrompter::askYesNoDefaultNo(const std::string& text, const std::string& caption) {
  return ask({true, text, caption, false, true});
}

bool ScriptedPrompter::ask(Box box) {
  boxes.push_back(box);
  bool yes = false;
  if (!answers_.empty()) {
    yes = answers_.front();
    answers_.pop_front();
  }
  if (whileOpen) whileOpen(box);
  return yes;
}

void ScriptedPrompter::showMessage(const std::string& text, const std::string& caption) {
  boxes.push_back({false, text, caption});
  const Box box = boxes.back();
  if (whileOpen) whileOpen(box);
}

void ScriptedPrompter::reportError(const std::string& text, const std::string& caption) {
  auto open = openErrors_.find(text);
  if (open != openErrors_.end()) {
    ++open->second;
    return;
  }
  boxes.push_back({false, text, caption, true});
  openErrors_.emplace(text, 0);
}

void ScriptedPrompter::whenErrorsClosed(std::function<void()> done) {
  if (openErrors_.empty()) {
    done();
    return;
  }
  afterErrors_.push_back(std::move(done));
}

void ScriptedPrompter::closeErrors() {
  openErrors_.clear();
  std::vector<std::function<void()>> waiting;
  waiting.swap(afterErrors_);
  for (auto& done : waiting) done();
}

int ScriptedPrompter::laterFailures(const std::string& text) const {
  const auto open = openErrors_.find(text);
  return open == openErrors_.end() ? 0 : open->second;
}

std::vector<std::string> ScriptedPrompter::texts() const {
  std::vector<std::string> out;
  for (const Box& b : boxes) out.push_back(b.text);
  return out;
}

}  // namespace kelvora::test
