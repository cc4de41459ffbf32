#pragma once
#include <QPainter>
#include <QRectF>
#include <QString>

#include <vector>

namespace kelvora::report {

// Figures shrink to fit their cell down to this size; names are elided below it.
inline constexpr double kSmallestPoints = 5;

// A column of a certificate table, its width a share of the table's. A text too
// wide for its cell shrinks down to smallestPoints (figures) or is elided in the
// middle (names, whose size stays that of the table). Columns side by side with
// the same group stand under one more header line that names it ("内部抵抗
// [mΩ]" over "初回", "最終", "平均").
struct Column {
  QString title;
  double share;
  Qt::Alignment align;
  double smallestPoints = kSmallestPoints;
  QString group = {};
};

// The header's height in rows: 2 when a column has a group, else 1.
int headerRows(const std::vector<Column>& columns);

// Draws the header and the rows into box, each row rowHeight tall, a light line
// under every row.
void drawTable(QPainter& p, QRectF box, const std::vector<Column>& columns,
               const std::vector<std::vector<QString>>& rows, double rowHeight);

}  // namespace kelvora::report
