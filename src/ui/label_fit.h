#pragma once

#include <QSize>

class QFont;
class QLabel;

namespace kelvora {

// Room inside a label that its ink keeps clear of, in twips: at the left and
// right, and at the top and bottom.
struct Clearance {
  int sides = 0;
  int topBottom = 0;
};

// Makes a fixed label's text show whole in the label's rectangle, the given
// clearance kept inside its edges (as contents margins): where the font the
// window really has (the Japanese fallback is taller than ＭＳ Ｐゴシック) puts the
// glyphs' ink outside that room, the font is made smaller in quarter points
// until every line fits, down to 6 pt. A text that fits keeps its font.
void fitTextToLabel(QLabel& label, Clearance clear = {});

// The room the ink of the label's text takes in the given font, laid out as the
// label lays it out: for a plain label its lines one line spacing apart, each
// as tall as the glyphs' ink, as wide as the widest line. Leading above and
// below the glyphs may be cut; ink may not.
QSize inkNeeds(const QLabel& label, const QFont& font);

}  // namespace kelvora
