#pragma once
#include <QRect>

class QScreen;
class QWidget;

namespace kelvora::ui {

// Window layouts are measured in twips (1440 per inch). This turns them into
// pixels at a screen's logical DPI: at 96 DPI one pixel is 15 twips. Every
// control of every window is placed through it.
class Twips {
 public:
  explicit Twips(double logicalDpi) : dpi_(logicalDpi) {}
  // The primary screen's logical DPI, or 96 when there is no screen.
  static Twips forScreen(const QScreen* screen = nullptr);

  double dpi() const { return dpi_; }
  int px(int twips) const;
  QRect rect(int left, int top, int width, int height) const;
  void place(QWidget& widget, int left, int top, int width, int height) const;

 private:
  double dpi_;
};

}  // namespace kelvora::ui
