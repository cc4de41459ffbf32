#include "control_points.h"

#include <cmath>

namespace kelvora::test {

ControlPoints::ControlPoints(ScreenRect programWindow)
    : program_(programWindow),
      scale_(static_cast<double>(programWindow.width) / layout_.client().width()),
      menuHeight_(programWindow.height - static_cast<int>(std::lround(scale_ * layout_.client().height()))) {}

ScreenPoint ControlPoints::at(const QWidget& control, double acrossShare, double downShare) {
  const QPointF inControl(acrossShare * control.width(), downShare * control.height());
  const QPointF inClient = control.mapTo(&layout_.client(), inControl);
  return {program_.x + static_cast<int>(std::lround(scale_ * inClient.x())),
          program_.y + menuHeight_ + static_cast<int>(std::lround(scale_ * inClient.y()))};
}

}  // namespace kelvora::test
