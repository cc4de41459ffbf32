#include "notifications_stand_in.h"

namespace kelvora::test {
namespace {
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}  // namespace

uint NotificationServer::Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints,
                                int expireMs) {
  const std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({appName, replacesId, icon, summary, body, actions, hints, expireMs});
  return static_cast<uint>(calls_.size());
}

std::vector<NotifyCall> NotificationServer::calls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

NotificationsStandIn::NotificationsStandIn(QDBusConnection bus) : bus_(std::move(bus)) {
  thread_.start();
  server_.moveToThread(&thread_);
  registered_ = bus_.registerObject(kPath, &server_, QDBusConnection::ExportAllSlots) && bus_.registerService(kService);
}

NotificationsStandIn::~NotificationsStandIn() {
  bus_.unregisterService(kService);
  bus_.unregisterObject(kPath);
  thread_.quit();
  thread_.wait();
}

}  // namespace kelvora::test
