#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/announcer.h"
#include "core/clock.h"
#include "core/instance_claim.h"
#include "core/prompter.h"
#include "core/sleep_guard.h"
#include "core/thermometer_link.h"
#include "core/timer.h"
#include "core/webhook_poster.h"
#include "device/serial_link.h"
#include "files/thermometer_settings.h"

class QWidget;

namespace kelvora {

// What the program takes from the platform. main() hands in the Qt adapters;
// tests hand in virtual time, scripted boxes or the same Qt adapters.
class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  // Claims the program folder for this copy. The claim lasts as long as the
  // services.
  virtual InstanceClaim claimSingleInstance(const std::filesystem::path& programFolder) = 0;
  virtual const Clock& clock() = 0;
  virtual SerialLink& serial() = 0;
  virtual std::unique_ptr<Timer> makeTimer() = 0;
  // Message boxes owned by a window, that never hide the controls of
  // keepVisible (those of a running test).
  virtual std::unique_ptr<Prompter> makePrompter(QWidget& owner, const std::vector<QWidget*>& keepVisible) = 0;
  // The lock that keeps the PC awake while tests run; not held until asked.
  virtual std::unique_ptr<SleepGuard> makeSleepGuard() = 0;
  // The sound, the taskbar alert of `window` and the desktop notification of a
  // test's end or a channel's alarm.
  virtual std::unique_ptr<Announcer> makeAnnouncer(QWidget& window) = 0;
  // The poster of the webhooks, asked for only when the notice settings list
  // one; it tells a URL it cannot reach, in words fit to show, through `tell`.
  virtual std::unique_ptr<WebhookPoster> makeWebhookPoster(std::function<void(const std::string&)> tell) = 0;
  // The link to the thermometer module on its own port, asked for only when
  // kelvora-thermometer.txt names one; a "COMn" port is looked up in the program folder first.
  virtual std::unique_ptr<ThermometerLink> makeThermometerLink(const ThermometerSettings& settings,
                                                               const std::filesystem::path& programFolder) = 0;
};

}  // namespace kelvora
