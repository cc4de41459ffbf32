#pragma once
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace kelvora::report {

// Draws text on one line in box: in the painter's font when it fits, else a
// quarter point smaller at a time down to smallestPoints, and only a text still
// too wide then is elided in the middle (a long file name). The painter's font
// is left as it was. Returns the rectangle the drawn text takes.
QRectF drawFitted(QPainter& painter, const QRectF& box, Qt::Alignment align, const QString& text,
                  double smallestPoints);

// The entries joined by separator into lines no wider than width in the
// painter's font, an entry never split: as many to a line as fit, an entry too
// wide for any line on a line of its own (drawFitted makes it fit there).
QStringList wrapEntries(const QPainter& painter, const QStringList& entries, const QString& separator, double width);

}  // namespace kelvora::report
