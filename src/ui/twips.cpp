#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/numbers.h"

namespace kelvora::ui {

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;
}  // namespace

Twips Twips::forScreen(const QScreen* screen) {
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return Twips(screen != nullptr ? screen->logicalDotsPerInch() : kFallbackDpi);
}

int Twips::px(int twips) const { return roundHalfEvenInt32(twips * dpi_ / kTwipsPerInch); }

QRect Twips::rect(int left, int top, int width, int height) const {
  return QRect(px(left), px(top), px(width), px(height));
}

void Twips::place(QWidget& widget, int left, int top, int width, int height) const {
  widget.setGeometry(rect(left, top, width, height));
}

}  // namespace kelvora::ui
