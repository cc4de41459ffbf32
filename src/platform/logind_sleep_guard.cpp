#include "platform/logind_sleep_guard.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <utility>

namespace kelvora {
namespace {

// A logind that does not answer within this holds the event loop no longer; a
// missing logind or bus answers at once.
constexpr int kCallLimitMs = 1000;

std::string failureText(QString reason) {
  reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return "スリープ防止を設定できません (logind): " + reason.toStdString();
}

}  // namespace

LogindSleepGuard::LogindSleepGuard(QDBusConnection bus) : bus_(std::move(bus)) {}

std::optional<std::string> LogindSleepGuard::setHeld(bool held) {
  if (held == held_) return std::nullopt;
  held_ = held;
  if (!held) {
    lock_ = QDBusUnixFileDescriptor();
    return std::nullopt;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep:idle") << QStringLiteral("Kelvora") << QStringLiteral("放電試験中")
       << QStringLiteral("block");
  const QDBusReply<QDBusUnixFileDescriptor> reply = bus_.call(call, QDBus::Block, kCallLimitMs);
  if (!reply.isValid()) return failureText(reply.error().message());
  if (!reply.value().isValid()) return failureText(QStringLiteral("no descriptor in the reply"));
  lock_ = reply.value();
  return std::nullopt;
}

}  // namespace kelvora
