#pragma once
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <map>

namespace kelvora::test {

// The colour that fills most of a widget as it paints: a banner's face, whatever its text.
inline QRgb mostPaintedColour(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

}  // namespace kelvora::test
