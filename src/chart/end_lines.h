#pragma once
#include <QColor>
#include <QPainter>
#include <QPen>

#include <vector>

namespace kelvora {

// One run's end voltage on a chart: the row it lies on and the run's colour.
struct EndLine {
  double y;
  QColor colour;
};

// The width of the end lines beside curves of lineWidth (both in 96-dpi pixels):
// a little thinner, so they read as marks, and never below a pixel.
double endLineWidth(double lineWidth);

// The pen of an end line: dots in its colour. A line that shares its row with
// others takes turn `turn` of `turns`: every turns-th dot is its own and the
// others' dots fill the places between, so each colour shows.
// width and pixel (device pixels of one 96-dpi pixel) in device pixels.
QPen endLinePen(QColor colour, double width, double pixel, int turn = 0, int turns = 1);

// Draws the end lines from left to right. Lines closer than a line's width and
// a pixel share their row and take turns, in the order given.
void paintEndLines(QPainter& painter, double left, double right, const std::vector<EndLine>& lines, double width,
                   double pixel);

}  // namespace kelvora
