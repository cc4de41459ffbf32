#pragma once
#include <QRect>
#include <QSize>

namespace kelvora {

// Where a window opens beside its owner: the rectangle of its frame on the
// desktop, for a frame of size `frame`, an owner whose frame is `owner`, and
// `screen`, the free area of the owner's screen. To the owner's right, else
// its left, else below it: the first side where the whole frame fits, level
// with the owner's top (left edge, below) and moved along that side into the
// screen. Where no side has room for the whole frame, the first side in that
// order with room for `minimum` takes it, shrunk to that room; where none has,
// it goes below, moved and shrunk into the screen.
QRect besideOwner(QSize frame, QSize minimum, const QRect& owner, const QRect& screen);

// A frame moved, and shrunk where it is larger, into the screen's free area.
QRect intoScreen(const QRect& frame, const QRect& screen);

}  // namespace kelvora
