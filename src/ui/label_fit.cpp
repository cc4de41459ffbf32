#include "ui/label_fit.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

#include "ui/space_wrap_label.h"
#include "ui/twips.h"

namespace kelvora {
namespace {

constexpr double kSmallestPoints = 6;
constexpr double kStep = 0.25;

bool inkFits(const QLabel& label, const QFont& font) {
  const QSize needs = inkNeeds(label, font);
  return needs.width() <= label.contentsRect().width() && needs.height() <= label.contentsRect().height();
}

}  // namespace

QSize inkNeeds(const QLabel& label, const QFont& font) {
  if (const auto* spaced = dynamic_cast<const SpaceWrapLabel*>(&label)) return spaced->inkSize(font);
  const QFontMetrics fm(font, &label);
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect laid = fm.boundingRect(label.contentsRect(), flags, label.text());
  const int lines = std::max(1, (laid.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
  const QRect ink = fm.tightBoundingRect(label.text());
  const int width = lines == 1 ? ink.width() : laid.width();
  return {width, (lines - 1) * fm.lineSpacing() + ink.height()};
}

void fitTextToLabel(QLabel& label, Clearance clear) {
  const int sides = twipsToPixels(clear.sides, label.logicalDpiX());
  const int topBottom = twipsToPixels(clear.topBottom, label.logicalDpiY());
  label.setContentsMargins(sides, topBottom, sides, topBottom);
  if (label.text().isEmpty()) return;
  QFont font = label.font();
  while (!inkFits(label, font) && font.pointSizeF() - kStep >= kSmallestPoints)
    font.setPointSizeF(font.pointSizeF() - kStep);
  if (font != label.font()) label.setFont(font);
}

}  // namespace kelvora
