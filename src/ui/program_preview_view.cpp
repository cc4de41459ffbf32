#include "ui/program_preview_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/gothic_font.h"
#include "core/numbers.h"

namespace kelvora {
namespace {

// The y axis's caption: one quantity when every step that draws is of one kind.
std::string levelCaption(const ProgramPreview& preview) {
  bool amps = false, watts = false, ohms = false;
  for (const PreviewSegment& s : preview.segments) {
    amps |= s.kind == StepKind::CC || s.kind == StepKind::Pulse;
    watts |= s.kind == StepKind::CP;
    ohms |= s.kind == StepKind::CR;
  }
  if (amps + watts + ohms > 1) return "設定値";
  if (watts) return "電力 [W]";
  if (ohms) return "抵抗 [Ω]";
  return "電流 [A]";
}

// The time axis in the unit that suits its length.
struct TimeUnit {
  double seconds;
  const char* unit;
};
TimeUnit timeUnit(double totalSec) {
  if (totalSec >= 2 * 3600) return {3600, "h"};
  if (totalSec >= 2 * 60) return {60, "分"};
  return {1, "s"};
}

}  // namespace

ProgramPreviewView::ProgramPreviewView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picPreview"));
  setMinimumSize(320, 110);
  setAutoFillBackground(false);
}

void ProgramPreviewView::setPreview(ProgramPreview preview) {
  preview_ = std::move(preview);
  shown_ = true;
  update();
}

void ProgramPreviewView::clear() {
  preview_ = {};
  shown_ = false;
  update();
}

void ProgramPreviewView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setFont(gothicFont(9, false));
  const QFontMetrics fm = p.fontMetrics();
  const int left = fm.horizontalAdvance(QStringLiteral("00000")) + 8;
  const int bottom = height() - 2 * fm.height() - 4;
  const QRectF plot(left, fm.height() + 4, width() - left - 12, bottom - fm.height() - 4);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(plot);
  if (!shown_ || preview_.segments.empty()) return;

  const auto& segs = preview_.segments;
  double known = 0, highest = 0;
  for (const PreviewSegment& s : segs) {
    known = std::max(known, s.startSec + s.seconds);
    highest = std::max(highest, s.level);
  }
  // Room right of what is known for the note that it goes on.
  const double span = std::max(known, 1.0) * (preview_.complete ? 1.0 : 1.25);
  const double top = highest > 0 ? highest * 1.15 : 1;
  auto x = [&](double sec) { return plot.left() + plot.width() * sec / span; };
  auto y = [&](double level) { return plot.bottom() - plot.height() * level / top; };

  const TimeUnit unit = timeUnit(span);
  p.setPen(Qt::black);
  p.drawText(QPointF(2, fm.ascent()), QString::fromStdString(levelCaption(preview_)));
  // The highest setpoint marked on the axis, the rest of the room above it.
  p.drawText(QRectF(0, y(highest) - fm.height() / 2.0, left - 4, fm.height()), Qt::AlignRight,
             QString::fromStdString(formatShortDecimal(highest)));
  p.drawLine(QPointF(plot.left() - 3, y(highest)), QPointF(plot.left(), y(highest)));
  p.drawText(QRectF(0, plot.bottom() - fm.height() / 2.0, left - 4, fm.height()), Qt::AlignRight, QStringLiteral("0"));
  // The time axis has a length only where some of the course is known.
  if (known > 0)
    p.drawText(
        QRectF(plot.left(), bottom + 2, plot.width(), fm.height()), Qt::AlignRight,
        QString::fromStdString(formatShortDecimal(std::round(span / unit.seconds * 100) / 100) + " " + unit.unit));
  p.drawText(QRectF(plot.left(), bottom + 2, plot.width(), fm.height()), Qt::AlignHCenter,
             QStringLiteral("試験開始からの時間"));
  p.drawText(QRectF(plot.left(), bottom + 2, plot.width(), fm.height()), Qt::AlignLeft, QStringLiteral("0"));

  p.setRenderHint(QPainter::Antialiasing, false);
  QPen solid(kLineColour, 2);
  QPen dashed(kLineColour, 2, Qt::DashLine);
  QPointF last(x(0), y(segs.front().level));
  for (const PreviewSegment& s : segs) {
    const QPointF from(x(s.startSec), y(s.level));
    p.setPen(solid);
    p.drawLine(last, from);  // the step change
    const double seconds = s.lengthKnown ? s.seconds : (s.seconds > 0 ? s.seconds : span - s.startSec);
    const QPointF to(x(s.startSec + seconds), y(s.level));
    p.setPen(s.lengthKnown ? solid : dashed);
    p.drawLine(from, to);
    last = to;
  }
  if (!preview_.complete) {
    p.setPen(Qt::darkRed);
    const double from = x(known) + 4;
    // Beside the line where it stops, clear of it: under a high line, over a low one.
    const double at = y(segs.back().level);
    const double textTop = segs.back().level > highest / 2 ? at + 4 : at - 4 - fm.height();
    p.drawText(QRectF(from, textTop, plot.right() - from, fm.height()), Qt::AlignLeft, QString::fromUtf8(kUnknownText));
  }
}

}  // namespace kelvora
