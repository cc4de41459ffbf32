#include "private_bus.h"

#include "support/file_bytes.h"

namespace kelvora::test {
namespace {

constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Connection names are per process; every bus of the test run gets new ones.
int gConnections = 0;

}  // namespace

PrivateBus::PrivateBus(const std::filesystem::path& folder) {
  const std::filesystem::path config = folder / "bus.conf";
  writeBytes(config, kConfig);
  SpawnedProcess::Setup setup;
  setup.argv = {"dbus-daemon", "--config-file=" + config.string(), "--print-address", "--nofork"};
  setup.pipeOutput = true;
  setup.errorLog = folder / "dbus-daemon.log";
  daemon_ = std::make_unique<SpawnedProcess>(setup);
  installed_ = daemon_->started();
  if (!installed_) return;
  const std::optional<std::string> address = daemon_->readLine(kHangGuardMs);
  if (!address || address->empty())
    problem_ = "dbus-daemon printed no address, see " + setup.errorLog.string();
  else
    address_ = QString::fromStdString(*address);
}

PrivateBus::~PrivateBus() {
  for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
}

QDBusConnection PrivateBus::connect() {
  const QString name = QStringLiteral("kelvora-test-%1").arg(++gConnections);
  connections_.append(name);
  return QDBusConnection::connectToBus(address_, name);
}

}  // namespace kelvora::test
