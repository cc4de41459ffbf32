#pragma once
#include <QColor>
#include <QFont>

namespace kelvora::ui {

// Typefaces of the windows. The layouts are drawn for "ＭＳ Ｐゴシック"; where it is
// missing, the IPA and Noto Japanese faces of the same kind stand in.
enum class Face { PGothic, Gothic, Arial };
enum class Weight { Regular, Bold };

QFont windowFont(Face face, double points, Weight weight);

// Colours of the panels, the lamp and the counters.
namespace colour {
inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 255, 0};
inline const QColor kLampGrey{181, 181, 181};
inline const QColor kCounterBlue{0, 0, 255};
inline const QColor kEtchWhite{255, 255, 255};
inline const QColor kEtchGrey{128, 128, 128};
// The system colours, read from the application's palette.
QColor face();
QColor greyText();
QColor buttonText();
}  // namespace colour

}  // namespace kelvora::ui
