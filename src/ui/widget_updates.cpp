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

void ShownColour::set(const QColor& colour) {
  if (shown_ == colour) return;
  shown_ = colour;
  const QPalette& current = widget_->palette();
  if (current.color(QPalette::Active, role_) == colour && current.color(QPalette::Disabled, role_) == colour) return;
  QPalette p = current;
  p.setColor(role_, colour);
  widget_->setPalette(p);
}

void setEnabledIfChanged(QWidget& widget, bool enabled) {
  if (widget.isEnabled() != enabled) widget.setEnabled(enabled);
}

void setShownIfChanged(QWidget& widget, bool shown) {
  if (widget.isHidden() == shown) widget.setVisible(shown);
}

}  // namespace kelvora
