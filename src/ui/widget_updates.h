#pragma once
#include <optional>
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

// A colour role of a widget together with the colour it was last given. The
// widget's palette is read only the first time: reading it asks which window is
// active, and the refresh sets colours hundreds of times a second.
class ShownColour {
 public:
  ShownColour(QWidget* widget, QPalette::ColorRole role) : widget_(widget), role_(role) {}
  // In every colour group: a disabled start button still shows a running test in red.
  void set(const QColor& colour);

 private:
  QWidget* widget_;
  QPalette::ColorRole role_;
  std::optional<QColor> shown_;
};

void setEnabledIfChanged(QWidget& widget, bool enabled);
void setShownIfChanged(QWidget& widget, bool shown);

}  // namespace kelvora
