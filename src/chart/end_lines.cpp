#include "chart/end_lines.h"

#include <QPointF>
#include <QVector>

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "chart/chart_style.h"

namespace kelvora {
namespace {

constexpr double kDot = 2;  // 96-dpi pixels of a dot
constexpr double kGap = 2;  // and of the space after it

}  // namespace

double endLineWidth(double lineWidth) { return std::max(1.0, lineWidth * 0.8); }

QPen endLinePen(QColor colour, double width, double pixel, int turn, int turns) {
  QPen pen = linePen(colour, width, Qt::CustomDashLine);
  // The pattern counts in pen widths.
  const double dot = kDot * pixel / width;
  const double cell = (kDot + kGap) * pixel / width;
  pen.setDashPattern(QVector<qreal>{dot, cell * turns - dot});
  pen.setDashOffset(cell * ((turns - turn) % turns));
  return pen;
}

void paintEndLines(QPainter& p, double left, double right, const std::vector<EndLine>& lines, double width,
                   double pixel) {
  // The lines by row, the given order kept among equal rows.
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lines[a].y < lines[b].y; });
  const double apart = width + pixel;
  for (std::size_t first = 0; first < order.size();) {
    std::size_t end = first + 1;
    while (end < order.size() && lines[order[end]].y - lines[order[end - 1]].y < apart) ++end;
    std::vector<std::size_t> row(order.begin() + static_cast<std::ptrdiff_t>(first),
                                 order.begin() + static_cast<std::ptrdiff_t>(end));
    std::sort(row.begin(), row.end());
    // One row for all, their middle, so the turns meet end to end.
    double y = 0;
    for (std::size_t i : row) y += lines[i].y / static_cast<double>(row.size());
    const int turns = static_cast<int>(row.size());
    for (int turn = 0; turn < turns; ++turn) {
      p.setPen(endLinePen(lines[row[static_cast<std::size_t>(turn)]].colour, width, pixel, turn, turns));
      p.drawLine(QPointF(left, y), QPointF(right, y));
    }
    first = end;
  }
}

}  // namespace kelvora
