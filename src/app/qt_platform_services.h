#pragma once
#include <memory>

#include "app/platform_services.h"
#include "platform/instance_lock.h"
#include "platform/qt_clock.h"
#include "platform/qt_serial_link.h"

namespace kelvora {

// The platform of the running program: the system clocks, the serial port
// behind "COMn", desktop timers, message boxes, the system's sleep lock and
// the desktop's sound, taskbar alert and notifications (the session bus on Linux),
// the webhooks' POSTs and the thermometer module over Modbus RTU.
class QtPlatformServices : public PlatformServices {
 public:
  explicit QtPlatformServices(const std::filesystem::path& programFolder);

  InstanceClaim claimSingleInstance(const std::filesystem::path& programFolder) override;
  const Clock& clock() override { return clock_; }
  SerialLink& serial() override { return serial_; }
  std::unique_ptr<Timer> makeTimer() override;
  std::unique_ptr<Prompter> makePrompter(QWidget& owner, const std::vector<QWidget*>& keepVisible) override;
  std::unique_ptr<SleepGuard> makeSleepGuard() override;
  std::unique_ptr<Announcer> makeAnnouncer(QWidget& window) override;
  std::unique_ptr<WebhookPoster> makeWebhookPoster(std::function<void(const std::string&)> tell) override;
  std::unique_ptr<ThermometerLink> makeThermometerLink(const ThermometerSettings& settings,
                                                       const std::filesystem::path& programFolder) override;

 private:
  QtClock clock_;
  QtSerialLink serial_;
  std::unique_ptr<InstanceLock> lock_;
};

}  // namespace kelvora
