#include "ui/window_beside.h"

#include <algorithm>
#include <array>

namespace kelvora {
namespace {

constexpr int kGap = 8;  // pixels between the owner's frame and the window's

}  // namespace

QRect intoScreen(const QRect& frame, const QRect& screen) {
  const QSize size = frame.size().boundedTo(screen.size());
  const int x = std::clamp(frame.x(), screen.left(), screen.right() + 1 - size.width());
  const int y = std::clamp(frame.y(), screen.top(), screen.bottom() + 1 - size.height());
  return {QPoint(x, y), size};
}

QRect besideOwner(QSize frame, QSize minimum, const QRect& owner, const QRect& screen) {
  enum class Side { Right, Left, Below };
  struct Room {
    Side side;
    QRect area;
  };
  const std::array<Room, 3> rooms{
      Room{Side::Right, QRect(QPoint(owner.right() + 1 + kGap, screen.top()), screen.bottomRight())},
      Room{Side::Left, QRect(screen.topLeft(), QPoint(owner.left() - 1 - kGap, screen.bottom()))},
      Room{Side::Below, QRect(QPoint(screen.left(), owner.bottom() + 1 + kGap), screen.bottomRight())}};
  // Where a frame of that size goes in a room: next to the owner, level with
  // its top (beside it) or its left edge (below it), moved into the room.
  const auto placed = [&](const Room& room, QSize size) {
    QPoint at(room.area.left(), owner.top());
    if (room.side == Side::Left) at.setX(room.area.right() + 1 - size.width());
    if (room.side == Side::Below) at = QPoint(owner.left(), room.area.top());
    return intoScreen(QRect(at, size), room.area);
  };
  const auto holds = [](const Room& room, QSize size) {
    return room.area.width() >= size.width() && room.area.height() >= size.height();
  };
  for (const Room& room : rooms)
    if (holds(room, frame)) return placed(room, frame);
  for (const Room& room : rooms)
    if (holds(room, minimum)) return placed(room, frame.boundedTo(room.area.size()));
  return intoScreen(QRect(QPoint(owner.left(), owner.bottom() + 1 + kGap), frame), screen);
}

}  // namespace kelvora
