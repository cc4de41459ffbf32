#include "ui/space_wrap_label.h"

#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace kelvora {
namespace {

// The lines with the ink each covers, the first line's baseline at y 0 and
// every line's origin at x 0.
struct InkLine {
  QString text;
  int baseline;
  QRect ink;
};

std::vector<InkLine> inkLines(const QStringList& lines, const QFontMetrics& metrics) {
  std::vector<InkLine> laid;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const int baseline = static_cast<int>(i) * metrics.lineSpacing();
    laid.push_back({lines[i], baseline, metrics.tightBoundingRect(lines[i]).translated(0, baseline)});
  }
  return laid;
}

QRect blockOf(const std::vector<InkLine>& laid) {
  QRect block;
  for (const InkLine& line : laid) block |= line.ink;
  return block;
}

}  // namespace

SpaceWrapLabel::SpaceWrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// Fills each line with as many words as fit, breaking at the spaces only. A
// leading space stays with the first word; it has no ink, so lines are given
// without their outer spaces.
QStringList SpaceWrapLabel::lines(const QFont& font) const {
  const QFontMetrics metrics(font, this);
  const int room = contentsRect().width();
  const QStringList words = text().split(QLatin1Char(' '));
  QStringList lines;
  QString line = words.front();
  for (qsizetype i = 1; i < words.size(); ++i) {
    const QString longer = line + QLatin1Char(' ') + words[i];
    // Nothing but spaces so far is no line to break after.
    if (line.trimmed().isEmpty() || metrics.tightBoundingRect(longer.trimmed()).width() <= room) {
      line = longer;
    } else {
      lines << line.trimmed();
      line = words[i];
    }
  }
  lines << line.trimmed();
  return lines;
}

QSize SpaceWrapLabel::inkSize(const QFont& font) const {
  return blockOf(inkLines(lines(font), QFontMetrics(font, this))).size();
}

void SpaceWrapLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const std::vector<InkLine> laid = inkLines(lines(font()), fontMetrics());
  const QRect block = blockOf(laid);
  const QRect room = contentsRect();
  const int top = room.top() + (room.height() - block.height()) / 2 - block.top();
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  for (const InkLine& line : laid) {
    int x = room.left() + (room.width() - line.ink.width()) / 2;
    if (alignment() & Qt::AlignLeft) x = room.left();
    if (alignment() & Qt::AlignRight) x = room.left() + room.width() - line.ink.width();
    painter.drawText(QPoint(x - line.ink.left(), top + line.baseline), line.text);
  }
}

}  // namespace kelvora
