#include "platform/qt_announcer.h"

#include <QApplication>
#ifdef _WIN32
#include <QStyle>
#endif

#ifndef _WIN32
#include <QDBusMessage>
#include <QVariantMap>
#include <utility>
#endif

namespace kelvora {
namespace {
// The notification stays until the operator closes it: a test that ends at
// night is read in the morning.
constexpr int kShownMs = 0;
}  // namespace

#ifdef _WIN32
// A tray icon without an icon of its own is never shown, nor is its message.
QtAnnouncer::QtAnnouncer(QWidget& window)
    : window_(&window),
      tray_(window.windowIcon().isNull() ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                         : window.windowIcon()) {}
#else
QtAnnouncer::QtAnnouncer(QWidget& window, std::function<QDBusConnection()> bus)
    : window_(&window), connect_(std::move(bus)) {}
#endif

void QtAnnouncer::sound() { QApplication::beep(); }

void QtAnnouncer::alertWindow() {
  if (window_) QApplication::alert(window_);
}

void QtAnnouncer::notify(const std::string& title, const std::string& body) {
#ifdef _WIN32
  // A tray icon shows its message only while it is shown itself.
  tray_.show();
  tray_.showMessage(QString::fromStdString(title), QString::fromStdString(body), QSystemTrayIcon::Information, 0);
#else
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("Kelvora") << 0u << QString() << QString::fromStdString(title) << QString::fromStdString(body)
       << QStringList() << QVariantMap() << kShownMs;
  if (!bus_) bus_ = connect_();
  bus_->send(call);
#endif
}

}  // namespace kelvora
