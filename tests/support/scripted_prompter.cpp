#include "support/scripted_prompter.h"

namespace kelvora::test {

bool ScriptedPrompter::askYesNo(const std::string& text, const std::string& caption) {
  boxes.push_back({true, text, caption});
  const Box box = boxes.back();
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

std::vector<std::string> ScriptedPrompter::texts() const {
  std::vector<std::string> out;
  for (const Box& b : boxes) out.push_back(b.text);
  return out;
}

}  // namespace kelvora::test
