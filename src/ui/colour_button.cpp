#include "ui/colour_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/window_style.h"

namespace kelvora {

void ColourButton::paintEvent(QPaintEvent* event) {
  QColor face = palette().color(QPalette::Active, QPalette::Button);
  if (isChecked() && checkedFace_.isValid()) face = checkedFace_;
  if (face == colour::face()) {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  // The face inside the style's frame, in the colour as it is.
  constexpr int kFrame = 2;
  painter.fillRect(rect().adjusted(kFrame, kFrame, -kFrame, -kFrame), face);
  // The caption in the text colour of an enabled button, readable on the colour.
  option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Active, QPalette::ButtonText));
  option.state |= QStyle::State_Enabled;
  painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

}  // namespace kelvora
