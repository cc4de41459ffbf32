#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/state.h"
#include "core/test_option_checks.h"
#include "ui/test_options_form.h"

namespace kelvora {

// "試験条件": the further ends, the grading and the internal-resistance pulses
// of each channel (state.Options), in a modeless window owned by the main
// window, so the bench goes on while it is open. The channel selector shows one
// channel at a time; what is typed for each channel stays until OK, 適用 or
// キャンセル. 適用 and OK check every channel that does not test and write them
// all, or none: a refused value selects its channel and box and says why below
// the groups, and the dialog stays open. A channel that tests shows its options
// and takes no change, and the pulse group takes none outside CC mode.
class TestOptionsDialog : public QWidget {
 public:
  TestOptionsDialog(State& state, QWidget* owner);

  // Shows the dialog on `channel` (0..3): the first time beside its owner, later
  // where it was. While it is open only the channel changes, and nothing typed
  // is lost.
  void openFor(Channel channel);
  // The end of the program: closes the dialog and writes nothing.
  void closeWithoutApplying() { close(); }

  int shownChannel() const { return shown_.index(); }
  const TestOptionsForm& form() const { return form_; }
  // 適用: true when every channel's options were taken and written.
  bool apply();
  // Told after every apply that took the options, so they can be kept at once.
  void setApplied(std::function<void()> applied) { applied_ = std::move(applied); }

  // How often an open dialog looks at the tests, the mode and the line, which
  // decide what it takes and what its notes say.
  static constexpr int kRefreshMs = 500;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void connectHandlers();
  void showChannel(Channel ch);
  void keepTyped();
  TestOptionTexts typed() const;
  void fill(const TestOptionTexts& texts);
  void refresh();
  void enablePulseBoxes();
  void enableGradeOnC25();
  QWidget* boxOf(OptionField field) const;

  State& state_;
  TestOptionsForm form_;
  Channel shown_ = kCh1;
  PerChannel<TestOptionTexts> typed_;
  std::function<void()> applied_;
  bool shownTesting_ = false;  // the boxes show the stored options of a channel that tests
  bool placed_ = false;
  QTimer refreshTimer_;
};

}  // namespace kelvora
