#pragma once
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace kelvora::test {

// Queues a left click on the middle of `widget` the way the window system
// delivers one: as user input in the window system's queue, which an event loop
// told to exclude user input leaves there. (QTest's clicks are delivered at once
// and would bypass that rule.)
inline void postClick(QWidget& widget) {
  QWidget* window = widget.window();
  QWindow* handle = window->windowHandle();
  const QPointF local = widget.mapTo(window, widget.rect().center());
  const QPointF global = window->mapToGlobal(local);
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

}  // namespace kelvora::test
