#pragma once
#include <QSslConfiguration>
#include <memory>
#include <optional>
#include <vector>

#include "app/platform_services.h"
#include "platform/instance_lock.h"
#include "platform/qt_webhook_poster.h"
#include "support/recording_announcer.h"
#include "support/recording_sleep_guard.h"
#include "support/scripted_prompter.h"
#include "support/scripted_serial_link.h"
#include "support/virtual_thermometer.h"
#include "support/virtual_time.h"

namespace kelvora::test {

// A serial link with no port behind it: every open fails.
class AbsentSerialLink : public SerialLink {
 public:
  void configure(int portNumber, const std::string& settingsText) override {
    port = portNumber;
    settings = settingsText;
    ++configured;
  }
  bool isOpen() const override { return false; }
  bool open() override { return false; }
  void discardInput() override {}
  void close() override {}
  bool write(const std::vector<std::uint8_t>&) override { return false; }
  std::size_t bytesWaiting() override { return 0; }
  std::vector<std::uint8_t> readAll() override { return {}; }
  void setArrivalHandler(std::function<void()>) override {}

  int port = 0;
  std::string settings;
  int configured = 0;
};

// The program on virtual time with scripted boxes and a recording sleep guard;
// the single-instance claim is the real lock file in the program folder unless
// `claim` says otherwise. The webhooks are posted for real, their time limits
// and retries on virtual time.
class VirtualPlatform : public PlatformServices {
 public:
  // utcStartMs: the UTC time at the virtual clock's start.
  explicit VirtualPlatform(std::int64_t utcStartMs = VirtualTime::utcMs(2026, 12, 22, 9, 0, 0, 0)) : time(utcStartMs) {}

  InstanceClaim claimSingleInstance(const std::filesystem::path& folder) override;
  const Clock& clock() override { return time; }
  SerialLink& serial() override { return loadsOnLine ? static_cast<SerialLink&>(line) : link; }
  std::unique_ptr<Timer> makeTimer() override { return time.makeTimer(); }
  // Every window's boxes go to the one scripted prompter, or with realBoxes
  // are the program's own; owners records the window of each.
  std::unique_ptr<Prompter> makePrompter(QWidget& owner, const std::vector<QWidget*>& keepVisible) override;
  std::unique_ptr<SleepGuard> makeSleepGuard() override { return sleepGuard.handle(); }
  std::unique_ptr<Announcer> makeAnnouncer(QWidget&) override { return announcer.handle(); }
  std::unique_ptr<WebhookPoster> makeWebhookPoster(std::function<void(const std::string&)> tell) override {
    auto poster = std::make_unique<QtWebhookPoster>([this] { return time.makeTimer(); }, std::move(tell), webhookTls);
    webhookPoster = poster.get();
    return poster;
  }

  // The program's thermometer link is `thermometer`, answering on virtual time.
  std::unique_ptr<ThermometerLink> makeThermometerLink(const ThermometerSettings& settings,
                                                       const std::filesystem::path&) override;

  VirtualTime time;
  ScriptedPrompter prompter;
  RecordingSleepGuard sleepGuard;
  RecordingAnnouncer announcer;
  // The CAs the webhooks' receivers are checked against: a test adds its own.
  QSslConfiguration webhookTls = QSslConfiguration::defaultConfiguration();
  QtWebhookPoster* webhookPoster = nullptr;  // the program's, once it made one
  VirtualThermometer thermometer{time};
  std::optional<ThermometerSettings> thermometerSettings;  // as the program asked for its link
  AbsentSerialLink link;
  // When set, the program talks to `loads` on `line` instead of a port that is
  // not there.
  bool loadsOnLine = false;
  VirtualLoads loads;
  ScriptedSerialLink line = [this] {
    ScriptedSerialLink l{time};
    l.setResponder(loads.responder());
    return l;
  }();
  // When set, the boxes are the program's own (QtPrompter), not the scripted ones.
  bool realBoxes = false;
  std::vector<QWidget*> owners;
  std::optional<InstanceClaim> claim;

 private:
  std::unique_ptr<InstanceLock> lock_;
};

}  // namespace kelvora::test
