#pragma once

#include <QSize>
#include <QString>

class QFont;
class QLabel;

namespace kelvora {

// Makes a fixed label's text show whole in the label's rectangle: where the
// font the window really has (the Japanese fallback is taller than ＭＳ Ｐゴシック)
// puts the glyphs' ink outside it, the font is made smaller in quarter points
// until every line fits, down to 6 pt. A text that fits keeps its font.
void fitTextToLabel(QLabel& label);

// The text a label draws in the given font: its text, or for a label that wraps
// at its spaces, its lines joined by line feeds.
QString shownText(const QLabel& label, const QFont& font);

// The room the ink of that text takes, laid out as the label lays it out: its
// lines one line spacing apart, each as tall as the glyphs' ink, as wide as the
// widest line. Leading above and below the glyphs may be cut; ink may not.
QSize inkNeeds(const QLabel& label, const QFont& font);

}  // namespace kelvora
