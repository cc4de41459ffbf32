#pragma once

class QLabel;

namespace kelvora {

// Makes a fixed label's text show whole in the label's rectangle: where the
// font the window really has (the Japanese fallback is taller than ＭＳ Ｐゴシック)
// puts the glyphs' ink outside it, the font is made smaller in quarter points
// until every line fits, down to 6 pt. A text that fits keeps its font.
void fitTextToLabel(QLabel& label);

}  // namespace kelvora
