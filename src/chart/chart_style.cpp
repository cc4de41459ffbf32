#include "chart/chart_style.h"

#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <array>

namespace kelvora {
namespace {

constexpr std::array<QRgb, 12> kRunColours = {0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd, 0xff7f0e, 0x17becf,
                                              0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x000000, 0x0b3d91};

}  // namespace

QColor runColour(std::size_t index) { return QColor(kRunColours[index % kRunColours.size()]); }

int markerOf(std::size_t index) { return static_cast<int>(index / kRunColours.size() % 4); }

void drawMarker(QPainter& p, QPointF at, int marker, double size) {
  const double r = size / 2;
  switch (marker) {
    case 1: p.drawEllipse(at, r, r); break;
    case 2: p.drawRect(QRectF(at.x() - r, at.y() - r, size, size)); break;
    case 3:
      p.drawPolygon(
          QPolygonF({QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y() + r), QPointF(at.x() - r, at.y() + r)}));
      break;
    default: break;
  }
}

QPen linePen(QColor colour, double width, Qt::PenStyle style) {
  QPen pen(colour, width);
  pen.setStyle(style);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::BevelJoin);
  return pen;
}

QPen currentPen(QColor colour, double width, double pixel) {
  QPen pen = linePen(colour, width, Qt::CustomDashLine);
  // The pattern counts in pen widths.
  pen.setDashPattern(QVector<qreal>{8 * pixel / width, 4 * pixel / width});
  return pen;
}

void paintUprightTitle(QPainter& p, const QString& title, double x, const QRectF& band, double angle, double line) {
  p.save();
  p.translate(x, band.center().y());
  p.rotate(angle);
  p.drawText(QRectF(-band.height() / 2, 0, band.height(), line), Qt::AlignCenter | Qt::TextDontClip, title);
  p.restore();
}

}  // namespace kelvora
