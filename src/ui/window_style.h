#pragma once
#include <QColor>
#include <QFont>

namespace kelvora {

// The two typefaces of the main window besides the house font (gothicFont):
// the fixed-pitch "ＭＳ ゴシック" of the traffic list and the "Arial" of the
// channel titles, each with the faces that stand in where it is missing.
QFont fixedGothicFont(double points);
QFont arialFont(double points, bool bold);

// Colours of the panels, the lamp and the counters.
namespace colour {
inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 255, 0};
inline const QColor kLampGrey{181, 181, 181};
inline const QColor kCounterBlue{0, 0, 255};
inline const QColor kEtchWhite{255, 255, 255};
inline const QColor kEtchGrey{128, 128, 128};
// The face of a pressed toggle button (連動): far darker than the face, so the
// state shows at a glance.
inline const QColor kPressedFace{150, 150, 150};
// The system colours, read from the application's palette.
QColor face();
QColor greyText();
QColor buttonText();
}  // namespace colour

}  // namespace kelvora
