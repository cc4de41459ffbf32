#include "fitted_text.h"

#include <QFontMetricsF>

namespace kelvora::report {

QRectF drawFitted(QPainter& painter, const QRectF& box, Qt::Alignment align, const QString& text,
                  double smallestPoints) {
  const QFont given = painter.font();
  QFont font = given;
  const auto width = [&] { return QFontMetricsF(font, painter.device()).horizontalAdvance(text); };
  while (width() > box.width() && font.pointSizeF() - 0.25 >= smallestPoints)
    font.setPointSizeF(font.pointSizeF() - 0.25);
  painter.setFont(font);
  const QString shown = QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideMiddle, box.width());
  QRectF drawn;
  painter.drawText(box, static_cast<int>(align | Qt::AlignVCenter), shown, &drawn);
  painter.setFont(given);
  return drawn;
}

QStringList wrapEntries(const QPainter& painter, const QStringList& entries, const QString& separator, double width) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  QStringList lines;
  for (const QString& entry : entries) {
    if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + separator + entry) <= width)
      lines.back() += separator + entry;
    else
      lines.push_back(entry);
  }
  return lines;
}

}  // namespace kelvora::report
