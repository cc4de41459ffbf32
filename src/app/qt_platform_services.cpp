#include "app/qt_platform_services.h"

#include <QString>

#include "platform/qt_announcer.h"
#include "platform/qt_prompter.h"
#include "platform/qt_thermometer_link.h"
#include "platform/qt_timer.h"
#include "platform/qt_webhook_poster.h"
#include "platform/system_sleep_guard.h"

namespace kelvora {

namespace {
// Through UTF-16, which both sides hold exactly: string() would give Windows'
// ANSI code page, which fromStdString would take for UTF-8.
QString qtPath(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }
}  // namespace

QtPlatformServices::QtPlatformServices(const std::filesystem::path& programFolder) : serial_(qtPath(programFolder)) {}

InstanceClaim QtPlatformServices::claimSingleInstance(const std::filesystem::path& programFolder) {
  lock_ = std::make_unique<InstanceLock>(qtPath(programFolder));
  return lock_->tryLock();
}

std::unique_ptr<Timer> QtPlatformServices::makeTimer() { return std::make_unique<QtTimer>(); }

std::unique_ptr<Prompter> QtPlatformServices::makePrompter(QWidget& owner, const std::vector<QWidget*>& keepVisible) {
  return std::make_unique<QtPrompter>(&owner, keepVisible);
}

std::unique_ptr<SleepGuard> QtPlatformServices::makeSleepGuard() { return makeSystemSleepGuard(); }

std::unique_ptr<Announcer> QtPlatformServices::makeAnnouncer(QWidget& window) {
#ifdef _WIN32
  return std::make_unique<QtAnnouncer>(window);
#else
  return std::make_unique<QtAnnouncer>(window, [] { return QDBusConnection::sessionBus(); });
#endif
}

std::unique_ptr<WebhookPoster> QtPlatformServices::makeWebhookPoster(std::function<void(const std::string&)> tell) {
  return std::make_unique<QtWebhookPoster>([] { return std::make_unique<QtTimer>(); }, std::move(tell));
}

std::unique_ptr<ThermometerLink> QtPlatformServices::makeThermometerLink(const ThermometerSettings& settings,
                                                                         const std::filesystem::path& programFolder) {
  ThermometerPort port;
  port.name = QString::fromStdString(settings.port);
  port.programFolder = qtPath(programFolder);
  port.baudRate = settings.baudRate;
  port.parity = settings.parity == SerialParity::Even  ? QSerialPort::EvenParity
                : settings.parity == SerialParity::Odd ? QSerialPort::OddParity
                                                       : QSerialPort::NoParity;
  port.stopBits = settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
  port.address = settings.address;
  return std::make_unique<QtThermometerLink>(std::move(port));
}

}  // namespace kelvora
