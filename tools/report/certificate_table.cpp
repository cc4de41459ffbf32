#include "certificate_table.h"

#include <QPen>

#include <algorithm>
#include <numeric>

#include "fitted_text.h"

namespace kelvora::report {
namespace {

// Points to device units of the page: the certificate is drawn at 300 dpi.
double dots(const QPainter& p, double points) { return points * p.device()->logicalDpiY() / 72.0; }

}  // namespace

int headerRows(const std::vector<Column>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const Column& c) { return !c.group.isEmpty(); }) ? 2 : 1;
}

void drawTable(QPainter& p, QRectF box, const std::vector<Column>& columns,
               const std::vector<std::vector<QString>>& rows, double rowHeight) {
  const double total =
      std::accumulate(columns.begin(), columns.end(), 0.0, [](double s, const Column& c) { return s + c.share; });
  std::vector<double> x{box.left()};
  for (const Column& c : columns) x.push_back(x.back() + box.width() * c.share / total);
  const double pad = dots(p, 3);
  const QPen rule(QColor(160, 160, 160), dots(p, 0.5));
  const auto underline = [&](double left, double right, double y) {
    p.setPen(rule);
    p.drawLine(QPointF(left, y), QPointF(right, y));
    p.setPen(Qt::black);
  };
  const auto cell = [&](std::size_t first, std::size_t last, double y, double height) {
    return QRectF(x[first] + pad, y, x[last + 1] - x[first] - 2 * pad, height);
  };

  // The header: a title without group over the header's full height; a group's
  // name over its columns, their titles below it.
  const double headerHeight = rowHeight * headerRows(columns);
  p.fillRect(QRectF(box.left(), box.top(), box.width(), headerHeight), QColor(235, 235, 235));
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (c.group.isEmpty()) {
      // In a header of two rows a unit stands below its name, as the group's titles do.
      const qsizetype unit = c.title.indexOf(QStringLiteral(" ["));
      if (headerHeight > rowHeight && unit > 0) {
        drawFitted(p, cell(i, i, box.top(), rowHeight), Qt::AlignCenter, c.title.left(unit), c.smallestPoints);
        drawFitted(p, cell(i, i, box.top() + rowHeight, rowHeight), Qt::AlignCenter, c.title.mid(unit + 1),
                   c.smallestPoints);
      } else {
        drawFitted(p, cell(i, i, box.top(), headerHeight), Qt::AlignCenter, c.title, c.smallestPoints);
      }
      continue;
    }
    drawFitted(p, cell(i, i, box.top() + rowHeight, rowHeight), Qt::AlignCenter, c.title, c.smallestPoints);
    if (i > 0 && columns[i - 1].group == c.group) continue;
    std::size_t last = i;
    while (last + 1 < columns.size() && columns[last + 1].group == c.group) ++last;
    drawFitted(p, cell(i, last, box.top(), rowHeight), Qt::AlignCenter, c.group, c.smallestPoints);
    underline(x[i] + pad, x[last + 1] - pad, box.top() + rowHeight);
  }
  underline(box.left(), box.right(), box.top() + headerHeight);

  double y = box.top() + headerHeight;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i)
      drawFitted(p, cell(i, i, y, rowHeight), columns[i].align, row[i], columns[i].smallestPoints);
    underline(box.left(), box.right(), y + rowHeight);
    y += rowHeight;
  }
}

}  // namespace kelvora::report
