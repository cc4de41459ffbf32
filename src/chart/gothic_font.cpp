#include "chart/gothic_font.h"

#include <QStringList>

namespace kelvora {

QFont gothicFont(double points, bool bold) {
  QFont font;
  font.setFamilies(
      {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace kelvora
