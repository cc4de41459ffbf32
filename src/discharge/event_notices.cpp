#include "discharge/event_notices.h"

#include "core/cell_grade.h"
#include "core/load_tables.h"

namespace kelvora {
namespace {
constexpr const char* kNoticeTitle = "Kelvora";
}

EventNotices::EventNotices(const State& state, Announcer& announcer, NoticeSwitches switches)
    : state_(state), announcer_(announcer), switches_(switches) {}

void EventNotices::onTestEvent(Channel channel, TestEvent event) {
  const ChannelRun& run = state_.Run[channel];
  if (event != TestEvent::Ended || run.EndCause == EndReason::None) return;
  announce(channelName(channel) + " 試験終了: " + std::string(endReasonText(run.EndCause)) + " (" + run.FileName + ")");
}

void EventNotices::alarmChanged(Channel channel) {
  const std::int16_t code = state_.Run[channel].AlarmCode;
  lastAlarm_[channel] = code;
  if (isAlarm(code) && isTrue(state_.Setting[channel].UseCom))
    announce(channelName(channel) + " アラーム: " + alarmCaption(code));
}

void EventNotices::onResumeRefused(Channel channel) { announce(channelName(channel) + " の試験を再開できません"); }

void EventNotices::announce(const std::string& body) {
  if (switches_.sound) announcer_.sound();
  if (switches_.alert) announcer_.alertWindow();
  if (switches_.desktop) announcer_.notify(kNoticeTitle, body);
}

}  // namespace kelvora
