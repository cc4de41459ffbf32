#pragma once
#include <string>

namespace kelvora {

// Caption of every question box, and of the error boxes of the file procedures.
inline constexpr const char* kQuestionCaption = "確認画面";
inline constexpr const char* kAppTitle = "Kelvora";

// Modal boxes owned by one window. Both return only after the operator answered;
// timers keep running while a box is open.
class Prompter {
 public:
  virtual ~Prompter() = default;
  // Yes/no box with the question icon; true only for "yes".
  virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
  // Box with an OK button and no icon.
  virtual void showMessage(const std::string& text, const std::string& caption) = 0;
};

}  // namespace kelvora
