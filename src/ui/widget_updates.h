#pragma once
#include <string>
#include <string_view>

#include <QColor>
#include <QPalette>

#include "core/numbers.h"

class QLabel;
class QWidget;

namespace kelvora {

// The periodic refresh sets the same values ten times a second. These helpers
// touch a widget only when what it shows changes, so an unchanged panel costs
// neither a text conversion nor a repaint.

// A label together with the text it was last given.
class ShownLabel {
 public:
  explicit ShownLabel(QLabel* label);
  void setText(std::string_view text);
  // Formats only when the value or pattern differ from the last number shown.
  void setNumber(double value, Pattern pattern);
  QLabel* widget() const { return label_; }

 private:
  QLabel* label_;
  std::string text_;
  bool showsNumber_ = false;
  double number_ = 0;
  Pattern pattern_ = Pattern::Whole;
};

void setColourIfChanged(QWidget& widget, QPalette::ColorRole role, const QColor& colour);
void setEnabledIfChanged(QWidget& widget, bool enabled);
void setShownIfChanged(QWidget& widget, bool shown);

}  // namespace kelvora
