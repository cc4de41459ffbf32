#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/announcer.h"
#include "core/clock.h"
#include "core/state.h"
#include "core/webhook_poster.h"
#include "discharge/discharge_control.h"
#include "discharge/run_meter.h"
#include "files/notice_settings.h"

namespace kelvora {

// Where the notices go off the PC: one POST to each URL, its body naming the bench.
struct WebhookTargets {
  std::vector<std::string> urls;
  std::string bench;
};

// Calls the lab's attention, through the Announcer and as far as the switches
// allow, to a test that ended by itself (an end by hand has the operator at the
// bench already), to an alarm that appeared on a communicating channel (a COM
// Err or a load's status alarm, told once when it appears, again only after it
// went away) and to a test that could not be taken up again. With webhooks set,
// each of these and an end by hand too is posted to every one of them.
class EventNotices {
 public:
  EventNotices(const State& state, Announcer& announcer, NoticeSwitches switches);

  // The webhooks, with the clock that stamps each body and the meter that gives
  // a test's Ah and Wh; none until set.
  void setWebhooks(WebhookPoster& poster, const Clock& clock, const RunMeter& meter, WebhookTargets targets);

  void onTestEvent(Channel channel, TestEvent event);
  // After the channel's display refresh set Run.AlarmCode: one comparison
  // unless the code changed.
  void onAlarmShown(Channel channel) {
    if (state_.Run[channel].AlarmCode != lastAlarm_[channel]) alarmChanged(channel);
  }
  void onResumeRefused(Channel channel);

 private:
  struct Webhooks {
    WebhookPoster& poster;
    const Clock& clock;
    const RunMeter& meter;
    WebhookTargets targets;
  };
  // What a body says beyond its event and reason.
  enum class About { EndedTest, RunningTest, NoTest };

  void alarmChanged(Channel channel);
  void announce(const std::string& body);
  void post(Channel channel, const char* event, std::string reason, const std::string& text, About about);

  const State& state_;
  Announcer& announcer_;
  NoticeSwitches switches_;
  PerChannel<std::int16_t> lastAlarm_{};
  std::optional<Webhooks> webhooks_;
};

}  // namespace kelvora
