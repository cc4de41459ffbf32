#pragma once
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>

namespace kelvora {

// The colour of the run at index: twelve colours that do not repeat, then again
// from the first with a marker as second cue.
QColor runColour(std::size_t index);

// The marker of the run at index: 0 none for the first twelve runs, then circle,
// square and triangle.
int markerOf(std::size_t index);

// Draws marker (1 circle, 2 square, 3 triangle) of size device pixels centred at at.
void drawMarker(QPainter& painter, QPointF at, int marker, double size);

// A pen for the chart's lines: flat ends, so dashes are as long as set.
QPen linePen(QColor colour, double width, Qt::PenStyle style);

// The pen of a current curve: long dashes of 8 and spaces of 4 96-dpi pixels,
// which tell it from the end lines' dots also in black and white. width and
// pixel (device pixels of one 96-dpi pixel) in device pixels.
QPen currentPen(QColor colour, double width, double pixel);

// An axis title turned upright beside a band: at x, reading upwards on the
// left (angle -90) and downwards on the right (90), in a line of `line` pixels.
void paintUprightTitle(QPainter& p, const QString& title, double x, const QRectF& band, double angle, double line);

// The black of texts and keys.
inline const QColor kChartText(0, 0, 0);

}  // namespace kelvora
