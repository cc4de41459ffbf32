#include "ui/twips.h"

#include <QWidget>

#include "core/numbers.h"

namespace kelvora {

int twipsToPixels(int twips, double logicalDpi) { return roundHalfEvenInt32(twips * logicalDpi / 1440.0); }

QRect twipsRect(int left, int top, int width, int height, const QWidget* widget) {
  const double dpiX = widget->logicalDpiX();
  const double dpiY = widget->logicalDpiY();
  return {twipsToPixels(left, dpiX), twipsToPixels(top, dpiY), twipsToPixels(width, dpiX), twipsToPixels(height, dpiY)};
}

}  // namespace kelvora
