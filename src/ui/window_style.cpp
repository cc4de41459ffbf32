#include "ui/window_style.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

namespace kelvora::ui {

namespace {
QStringList familiesOf(Face face) {
  switch (face) {
    case Face::PGothic:
      return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    case Face::Gothic:
      return {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")};
    case Face::Arial:
      return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  }
  return {};
}
}  // namespace

QFont windowFont(Face face, double points, Weight weight) {
  QFont font;
  font.setFamilies(familiesOf(face));
  font.setPointSizeF(points);
  font.setBold(weight == Weight::Bold);
  return font;
}

namespace colour {
QColor face() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Button); }
QColor greyText() { return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }
QColor buttonText() { return QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText); }
}  // namespace colour

}  // namespace kelvora::ui
