#pragma once
#include <string>

#include "core/announcer.h"
#include "core/state.h"
#include "discharge/discharge_control.h"
#include "files/notice_settings.h"

namespace kelvora {

// Calls the lab's attention, through the Announcer and as far as the switches
// allow, to a test that ended by itself (an end by hand has the operator at the
// bench already), to an alarm that appeared on a communicating channel (a COM
// Err or a load's status alarm, told once when it appears, again only after it
// went away) and to a test that could not be taken up again.
class EventNotices {
 public:
  EventNotices(const State& state, Announcer& announcer, NoticeSwitches switches);

  void onTestEvent(Channel channel, TestEvent event);
  // After the channel's display refresh set Run.AlarmCode: one comparison
  // unless the code changed.
  void onAlarmShown(Channel channel) {
    if (state_.Run[channel].AlarmCode != lastAlarm_[channel]) alarmChanged(channel);
  }
  void onResumeRefused(Channel channel);

 private:
  void alarmChanged(Channel channel);
  void announce(const std::string& body);

  const State& state_;
  Announcer& announcer_;
  NoticeSwitches switches_;
  PerChannel<std::int16_t> lastAlarm_{};
};

}  // namespace kelvora
