#pragma once
#include <QWidget>

#include "program/program_preview.h"

namespace kelvora {

// The course of a program before it runs: each step's setpoint against the
// time from the test's start, as far as programPreview knows it, then
// "以降は不明" where the knowledge ends. The axis is the current in A, the
// power in W or the resistance in Ω when every step that draws is of one
// kind, else the setpoints as they stand.
class ProgramPreviewView : public QWidget {
 public:
  explicit ProgramPreviewView(QWidget* parent);

  void setPreview(ProgramPreview preview);
  // Nothing to draw: the steps do not read as a program.
  void clear();
  const ProgramPreview& preview() const { return preview_; }

  // The line's colour, for the eye and for the tests.
  static inline const QColor kLineColour{0, 0, 255};
  static inline const char* const kUnknownText = "以降は不明";

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ProgramPreview preview_;
  bool shown_ = false;
};

}  // namespace kelvora
