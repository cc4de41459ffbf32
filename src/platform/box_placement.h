#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace kelvora {

// Where a box of frame size `box` opens on a screen whose free area is `screen`,
// for an owner window whose frame is `owner`; every rectangle in global
// coordinates. The box goes beside the owner rather than over it: below it,
// else to its right, its left or above it, each centred on the owner and moved
// into the screen as needed, the first that covers none of `keepClear` (controls
// that must stay in sight, other open boxes). When none of the four is free, it
// goes to the free place on the screen nearest to below the owner; when the
// screen has no free place, below the owner.
QPoint boxPlace(QSize box, const QRect& owner, const QRect& screen, const std::vector<QRect>& keepClear);

}  // namespace kelvora
