#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <mutex>
#include <vector>

namespace kelvora::test {

// One Notify call as the stand-in got it.
struct NotifyCall {
  QString appName;
  uint replacesId;
  QString icon, summary, body;
  QStringList actions;
  QVariantMap hints;
  int expireMs;
};

// The notification server's object, living in the stand-in's thread.
class NotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public slots:
  // Records the call and gives it the next id, as a server does.
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int expireMs);
  // Answers once every call of the same sender before it has been handled.
  void Settle() {}

  std::vector<NotifyCall> calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<NotifyCall> calls_;
};

// A desktop's notification server as far as the announcer uses it, as
// org.freedesktop.Notifications at /org/freedesktop/Notifications on the given
// bus, answered in a thread of its own.
class NotificationsStandIn {
 public:
  explicit NotificationsStandIn(QDBusConnection bus);
  ~NotificationsStandIn();
  NotificationsStandIn(const NotificationsStandIn&) = delete;
  NotificationsStandIn& operator=(const NotificationsStandIn&) = delete;

  bool registered() const { return registered_; }
  std::vector<NotifyCall> calls() const { return server_.calls(); }

 private:
  QDBusConnection bus_;
  QThread thread_;
  NotificationServer server_;
  bool registered_ = false;
};

}  // namespace kelvora::test
