#pragma once
#include <QColor>
#include <QWidget>

namespace kelvora {

// An etched outline without fill: a grey 2-pixel outline with a white 1-pixel
// outline on the same rectangle. Mouse clicks pass through to what lies below.
class EtchedFrame : public QWidget {
 public:
  explicit EtchedFrame(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A filled circle without border on the window's colour (the communication
// lamp), drawn only while it is lit. Going out paints nothing instead of hiding the widget: a shown or
// hidden widget makes the window look again for the widget under the pointer,
// which costs a round trip to the X server, several times a second.
class CircleShape : public QWidget {
 public:
  CircleShape(QWidget* parent, QColor fill);
  void setLit(bool lit);
  bool isLit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  bool lit_ = true;
};

// A straight line: a widget filled with the window text colour, as thick as it is
// narrow.
class LineShape : public QWidget {
 public:
  explicit LineShape(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvora
