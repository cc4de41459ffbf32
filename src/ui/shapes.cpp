#include "ui/shapes.h"

#include <QPainter>
#include <QPen>

#include "ui/window_style.h"

namespace kelvora {

EtchedFrame::EtchedFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void EtchedFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colour::kEtchGrey, 2));
  painter.drawRect(r.adjusted(1, 1, -1, -1));
  painter.setPen(QPen(colour::kEtchWhite, 1));
  painter.drawRect(r.adjusted(1, 1, -1, -1));
}

// It fills its square with the window's colour itself: an opaque widget is
// repainted alone, without the window's background and every sibling it passes.
CircleShape::CircleShape(QWidget* parent, QColor fill) : QWidget(parent), fill_(fill) { setAutoFillBackground(true); }

void CircleShape::setLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void CircleShape::paintEvent(QPaintEvent*) {
  if (!lit_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill_);
  painter.drawEllipse(rect());
}

LineShape::LineShape(QWidget* parent) : QWidget(parent) {}

void LineShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::WindowText));
}

}  // namespace kelvora
