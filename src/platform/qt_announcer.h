#pragma once
#include <QPointer>
#include <QWidget>

#include "core/announcer.h"

#ifdef _WIN32
#include <QSystemTrayIcon>
#else
#include <QDBusConnection>
#endif

namespace kelvora {

// The announcer of a desktop: QApplication::beep, QApplication::alert on the
// window, and a notification: on Linux the freedesktop Notify call on the given
// bus (the session bus in the program), sent without waiting for its answer, so
// a desktop without a notification server costs nothing; on Windows the tray
// icon's message.
class QtAnnouncer : public Announcer {
 public:
#ifdef _WIN32
  explicit QtAnnouncer(QWidget& window);
#else
  QtAnnouncer(QWidget& window, QDBusConnection bus);
#endif

  void sound() override;
  void alertWindow() override;
  void notify(const std::string& title, const std::string& body) override;

 private:
  QPointer<QWidget> window_;
#ifdef _WIN32
  QSystemTrayIcon tray_;
#else
  QDBusConnection bus_;
#endif
};

}  // namespace kelvora
