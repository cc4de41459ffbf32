#include "platform/placed_box.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>

#include "platform/box_placement.h"

namespace kelvora {

namespace {

// A widget's rectangle on the screen.
QRect globalRect(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

// The frame a window adds around its client area; none before it was first shown.
QMargins frameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

}  // namespace

PlacedBox::PlacedBox(Icon icon, const QString& caption, const QString& text, QWidget* owner,
                     std::vector<QPointer<QWidget>> keepVisible)
    : QMessageBox(icon, caption, text, QMessageBox::NoButton, owner),
      ownerWindow_(owner != nullptr ? owner->window() : nullptr),
      keepVisible_(std::move(keepVisible)) {
  if (ownerWindow_) ownerWindow_->installEventFilter(this);
}

void PlacedBox::showEvent(QShowEvent* event) {
  // QMessageBox takes its final size here.
  QMessageBox::showEvent(event);
  place();
  raise();
}

void PlacedBox::resizeEvent(QResizeEvent* event) {
  QMessageBox::resizeEvent(event);
  if (isVisible()) place();
}

bool PlacedBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ownerWindow_ && isVisible() && (event->type() == QEvent::Show || event->type() == QEvent::Move))
    place();
  return QMessageBox::eventFilter(watched, event);
}

void PlacedBox::place() {
  // The controls to keep in sight count also while their window is still to
  // be shown, at the place it will show.
  std::vector<QRect> keepClear;
  for (const QPointer<QWidget>& widget : keepVisible_)
    if (widget && widget->isVisibleTo(widget->window())) keepClear.push_back(globalRect(*widget));
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible() && qobject_cast<QDialog*>(window) != nullptr)
      keepClear.push_back(window->frameGeometry());

  const QWidget& reference = ownerWindow_ ? *ownerWindow_ : *this;
  // Before it is first shown the box's own frame is not known: take its owner's.
  const QMargins frame = frameOf(reference);
  const QSize frameSize = size().grownBy(frame);
  const QRect screen = reference.screen()->availableGeometry();
  const QRect ownerFrame = ownerWindow_ ? ownerWindow_->frameGeometry() : QRect(screen.center(), QSize(0, 0));
  move(boxPlace(frameSize, ownerFrame, screen, keepClear));
}

}  // namespace kelvora
