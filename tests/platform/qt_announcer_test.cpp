// The desktop notification of a Linux desktop against a stand-in notification
// server on a private bus: what the Notify call carries, and that each
// notification is one call, in order.
#include "platform/qt_announcer.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QWidget>
#include <vector>

#include "notifications_stand_in.h"
#include "private_bus.h"
#include "support/scratch_folder.h"

namespace kelvora {
namespace {

constexpr int kHangGuardMs = 10000;

class QtAnnouncerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.installed()) GTEST_SKIP() << "dbus-daemon is not installed (package dbus, scripts/setup-deps)";
    ASSERT_EQ(bus_.problem(), "");
  }

  // A round trip on the announcer's own connection: the server has handled
  // every notification sent before it.
  void settle() {
    const QDBusMessage reply = client_.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                       QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Settle")),
        QDBus::Block, kHangGuardMs);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }

  test::PrivateBus bus_{test::freshTestFolder("platform")};
  QDBusConnection client_ = bus_.connect();
};

// Each notification is one Notify in Kelvora's name with its title and body as
// given (the Japanese intact), no actions, and shown until the operator closes
// it; the bus is asked for at the first notification, once.
TEST_F(QtAnnouncerTest, EachNotificationIsOneNotifyCallInKelvorasName) {
  test::NotificationsStandIn server(bus_.connect());
  ASSERT_TRUE(server.registered());
  QWidget window;
  int connections = 0;
  QtAnnouncer announcer(window, [this, &connections] {
    ++connections;
    return client_;
  });
  announcer.sound();
  announcer.alertWindow();
  EXPECT_EQ(connections, 0);  // a run that tells nothing never connects
  announcer.notify("Kelvora", "CH1 試験終了: 終止電圧到達 (cell1)");
  announcer.notify("Kelvora", "CH2 アラーム: COM Err 2");
  EXPECT_EQ(connections, 1);
  settle();

  const std::vector<test::NotifyCall> calls = server.calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const test::NotifyCall& call : calls) {
    EXPECT_EQ(call.appName, QStringLiteral("Kelvora"));
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("Kelvora"));
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.expireMs, 0);
  }
  EXPECT_EQ(calls[0].body, QStringLiteral("CH1 試験終了: 終止電圧到達 (cell1)"));
  EXPECT_EQ(calls[1].body, QStringLiteral("CH2 アラーム: COM Err 2"));
}

// A desktop without a notification server, or without a session bus, drops the
// notification and the caller goes on.
TEST_F(QtAnnouncerTest, WithoutAServerTheNotificationIsDropped) {
  QWidget window;
  QtAnnouncer onBus(window, [this] { return client_; });
  onBus.notify("Kelvora", "CH1 試験終了");
  const QString absent = QStringLiteral("kelvora-test-no-session-bus");
  {
    QtAnnouncer noBus(window, [&absent] {
      return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), absent);
    });
    noBus.notify("Kelvora", "CH1 試験終了");
  }
  QDBusConnection::disconnectFromBus(absent);
  // The bus still serves the announcer's connection.
  test::NotificationsStandIn server(bus_.connect());
  ASSERT_TRUE(server.registered());
  onBus.notify("Kelvora", "CH2 試験終了");
  settle();
  ASSERT_EQ(server.calls().size(), 1u);
  EXPECT_EQ(server.calls()[0].body, QStringLiteral("CH2 試験終了"));
}

}  // namespace
}  // namespace kelvora
