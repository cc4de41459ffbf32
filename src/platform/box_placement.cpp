#include "platform/box_placement.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kelvora {

namespace {

constexpr int kGap = 8;   // pixels between the owner's frame and the box
constexpr int kStep = 8;  // pixels between the places tried on the screen

QPoint intoScreen(QPoint at, QSize box, const QRect& screen) {
  const int x = std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - box.width()));
  const int y = std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - box.height()));
  return {x, y};
}

bool isFree(QPoint at, QSize box, const std::vector<QRect>& keepClear) {
  const QRect place(at, box);
  return std::none_of(keepClear.begin(), keepClear.end(), [&](const QRect& r) { return r.intersects(place); });
}

}  // namespace

QPoint boxPlace(QSize box, const QRect& owner, const QRect& screen, const std::vector<QRect>& keepClear) {
  const QPoint centred = owner.center() - QPoint(box.width() / 2, box.height() / 2);
  const std::array<QPoint, 4> beside{
      QPoint(centred.x(), owner.bottom() + 1 + kGap), QPoint(owner.right() + 1 + kGap, centred.y()),
      QPoint(owner.left() - kGap - box.width(), centred.y()), QPoint(centred.x(), owner.top() - kGap - box.height())};
  for (const QPoint& at : beside) {
    const QPoint place = intoScreen(at, box, screen);
    if (isFree(place, box, keepClear)) return place;
  }
  const QPoint below = intoScreen(beside[0], box, screen);
  std::optional<QPoint> nearest;
  for (int y = screen.top(); y + box.height() <= screen.bottom() + 1; y += kStep) {
    for (int x = screen.left(); x + box.width() <= screen.right() + 1; x += kStep) {
      const QPoint place(x, y);
      if (isFree(place, box, keepClear) &&
          (!nearest || (place - below).manhattanLength() < (*nearest - below).manhattanLength()))
        nearest = place;
    }
  }
  return nearest.value_or(below);
}

}  // namespace kelvora
