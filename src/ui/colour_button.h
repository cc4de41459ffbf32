#pragma once
#include <QColor>
#include <QPushButton>

namespace kelvora {

// A push button whose face shows the colour of its palette's Button role
// exactly, enabled or not: the widget style would lighten it (a red start
// button of a running test, which is disabled, turned pink). A button whose
// colour is the application's face looks as the style draws it. A checkable
// button can be given a face for its pressed state, so that the state shows
// plainly.
class ColourButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

  void setCheckedFace(QColor face) { checkedFace_ = face; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor checkedFace_;
};

}  // namespace kelvora
