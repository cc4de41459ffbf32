#pragma once
#include <functional>
#include <string>

namespace kelvora {

// Caption of every question box, and of the error boxes of the file procedures.
inline constexpr const char* kQuestionCaption = "確認画面";
inline constexpr const char* kAppTitle = "Kelvora";

// Boxes owned by one window.
class Prompter {
 public:
  virtual ~Prompter() = default;
  // Modal yes/no box with the question icon; true only for "yes". Returns only
  // after the operator answered; timers keep running while it is open.
  virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
  // The same question with "いいえ" as the default button, so that Return, or a
  // key struck while the box comes up, declines: for a question whose warning
  // the operator is to read before consenting.
  virtual bool askYesNoDefaultNo(const std::string& text, const std::string& caption) = 0;
  // Modal box with an OK button and no icon; returns once it is closed.
  virtual void showMessage(const std::string& text, const std::string& caption) = 0;
  // An error box that never blocks its caller nor the operator: it opens beside
  // the owner window, modeless, and the call returns at once, so the clock, the
  // polling and every button of the window go on while it is open. While a box
  // with the same text is open, a report only counts one more failure (shown in
  // the box) instead of opening another box; once closed, the next report opens
  // it again.
  virtual void reportError(const std::string& text, const std::string& caption) = 0;
  // Runs `done` once no error box of this prompter is open: at once when none is.
  virtual void whenErrorsClosed(std::function<void()> done) = 0;
  // Closes every open error box, as its OK would.
  virtual void closeErrors() = 0;
};

}  // namespace kelvora
