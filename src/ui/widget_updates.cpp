#include "ui/widget_updates.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace kelvora {

ShownLabel::ShownLabel(QLabel* label) : label_(label), text_(label->text().toStdString()) {}

void ShownLabel::setText(std::string_view text) {
  showsNumber_ = false;
  if (text == text_) return;
  text_.assign(text);
  label_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void ShownLabel::setNumber(double value, Pattern pattern) {
  if (showsNumber_ && value == number_ && pattern == pattern_) return;
  setText(formatNumber(value, pattern));
  showsNumber_ = true;
  number_ = value;
  pattern_ = pattern;
}

void setColourIfChanged(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  const QPalette& current = widget.palette();
  if (current.color(QPalette::Active, role) == colour && current.color(QPalette::Disabled, role) == colour) return;
  // Every colour group: a disabled start button still shows a running test in red.
  QPalette p = current;
  p.setColor(role, colour);
  widget.setPalette(p);
}

void setEnabledIfChanged(QWidget& widget, bool enabled) {
  if (widget.isEnabled() != enabled) widget.setEnabled(enabled);
}

void setShownIfChanged(QWidget& widget, bool shown) {
  if (widget.isHidden() == shown) widget.setVisible(shown);
}

}  // namespace kelvora
