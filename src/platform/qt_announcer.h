#pragma once
#include <QPointer>
#include <QWidget>

#include "core/announcer.h"

#ifdef _WIN32
#include <QSystemTrayIcon>
#else
#include <QDBusConnection>
#include <functional>
#include <optional>
#endif

namespace kelvora {

// The announcer of a desktop: QApplication::beep, QApplication::alert on the
// window, and a notification: on Linux the freedesktop Notify call on the bus
// `bus` gives (the session bus in the program), asked for at the first
// notification only, so a run that tells nothing never connects, and sent
// without waiting for its answer, so a desktop without a notification server
// costs nothing; on Windows the tray icon's message.
class QtAnnouncer : public Announcer {
 public:
#ifdef _WIN32
  explicit QtAnnouncer(QWidget& window);
#else
  QtAnnouncer(QWidget& window, std::function<QDBusConnection()> bus);
#endif

  void sound() override;
  void alertWindow() override;
  void notify(const std::string& title, const std::string& body) override;

 private:
  QPointer<QWidget> window_;
#ifdef _WIN32
  QSystemTrayIcon tray_;
#else
  std::function<QDBusConnection()> connect_;
  std::optional<QDBusConnection> bus_;
#endif
};

}  // namespace kelvora
