#include "ui/window_style.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

namespace kelvora {

namespace {
QFont fontOf(const QStringList& families, double points, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}
}  // namespace

QFont fixedGothicFont(double points) {
  return fontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")},
                points, false);
}

QFont arialFont(double points, bool bold) {
  return fontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, points,
                bold);
}

namespace colour {
QColor face() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Button); }
QColor greyText() { return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }
QColor buttonText() { return QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText); }
}  // namespace colour

}  // namespace kelvora
