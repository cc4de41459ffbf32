#pragma once
#include <QWidget>

#include "support/x_display.h"
#include "ui/main_window.h"

namespace kelvora::test {

// Where the program's controls lie on the X screen. A main window built here
// (not shown, on this process's own platform) gives each control's place in the
// client area; the program's window, whose client area holds the same twips at
// the X server's DPI, gives the scale (its width against this one's) and the
// height of its menu bar (what its height has beyond the scaled client area).
class ControlPoints {
 public:
  explicit ControlPoints(ScreenRect programWindow);

  // The window the controls are taken from: layout().panel(Channel{2}).chkUse, say.
  MainWindow& layout() { return layout_; }
  // A point of one of layout()'s controls on the screen, at the given shares of
  // its width and height from its top left corner.
  ScreenPoint at(const QWidget& control, double acrossShare, double downShare);
  ScreenPoint centre(const QWidget& control) { return at(control, 0.5, 0.5); }

 private:
  MainWindow layout_;
  ScreenRect program_;
  double scale_;
  int menuHeight_;
};

}  // namespace kelvora::test
