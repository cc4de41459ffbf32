#include "ui/space_wrap_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QStyle>

namespace kelvora {

SpaceWrapLabel::SpaceWrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

// Fills each line with as many words as fit, breaking at the spaces only. A
// leading space stays with the first word.
QString SpaceWrapLabel::shownText(const QFont& font) const {
  const QFontMetrics metrics(font, this);
  const int room = contentsRect().width();
  const QStringList words = text().split(QLatin1Char(' '));
  QStringList lines;
  QString line = words.front();
  for (qsizetype i = 1; i < words.size(); ++i) {
    const QString longer = line + QLatin1Char(' ') + words[i];
    // Nothing but spaces so far is no line to break after.
    if (line.trimmed().isEmpty() || metrics.horizontalAdvance(longer) <= room) {
      line = longer;
    } else {
      lines << line;
      line = words[i];
    }
  }
  lines << line;
  return lines.join(QLatin1Char('\n'));
}

void SpaceWrapLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextWordWrap, palette(), isEnabled(),
                        shownText(font()), foregroundRole());
}

}  // namespace kelvora
