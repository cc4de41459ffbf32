#include "ui/label_fit.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace kelvora {
namespace {

constexpr double kSmallestPoints = 6;
constexpr double kStep = 0.25;

// Whether the ink of the text, laid out as the label lays it out, fits: its
// lines one line spacing apart, each as tall as the glyphs' ink.
bool inkFits(const QLabel& label, const QFont& font) {
  const QFontMetrics fm(font, &label);
  const QRect inside = label.contentsRect();
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect laid = fm.boundingRect(inside, flags, label.text());
  const int lines = std::max(1, (laid.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
  const QRect ink = fm.tightBoundingRect(label.text());
  const int width = lines == 1 ? ink.width() : laid.width();
  return width <= inside.width() && (lines - 1) * fm.lineSpacing() + ink.height() <= inside.height();
}

}  // namespace

void fitTextToLabel(QLabel& label) {
  if (label.text().isEmpty()) return;
  QFont font = label.font();
  while (!inkFits(label, font) && font.pointSizeF() - kStep >= kSmallestPoints) font.setPointSizeF(font.pointSizeF() - kStep);
  if (font != label.font()) label.setFont(font);
}

}  // namespace kelvora
