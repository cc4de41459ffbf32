#pragma once
#include <QRect>

class QWidget;

namespace kelvora {

// Control geometry is given in twips, 1440 to the inch: 15 twips a pixel at 96 DPI.
int twipsToPixels(int twips, double logicalDpi);

// A rectangle given in twips, in pixels at the logical DPI of the widget's screen.
QRect twipsRect(int left, int top, int width, int height, const QWidget* widget);

}  // namespace kelvora
