/*
 * Turns test ends, alarm changes and refused resumptions into one line of text each, which goes to
 * the operator at the PC through announce and off the PC through post. An end by hand skips
 * announce but is still posted. What a post adds about a test is read from the run state and the
 * meter at that moment, so an end needs its cause and grade set before it is reported here.
 */
#include "discharge/event_notices.h"

#include "core/cell_grade.h"
#include "core/load_tables.h"
#include "core/time_text.h"
#include "discharge/webhook_body.h"

namespace kelvora {
namespace {
constexpr const char* kNoticeTitle = "Kelvora";
}

EventNotices::EventNotices(const State& state, Announcer& announcer, NoticeSwitches switches)
    : state_(state), announcer_(announcer), switches_(switches) {}

void EventNotices::setWebhooks(WebhookPoster& poster, const Clock& clock, const RunMeter& meter,
                               WebhookTargets targets) {
  // The poster, clock and meter are held by reference and must outlive this object; a second call
  // replaces the whole earlier set.
  webhooks_.emplace(Webhooks{poster, clock, meter, std::move(targets)});
}

void EventNotices::onTestEvent(Channel channel, TestEvent event) {
  if (event != TestEvent::Ended) return;
  const ChannelRun& run = state_.Run[channel];
  // A test ends with its cause set when it ended by itself, without one by hand.
  const bool byHand = run.EndCause == EndReason::None;
  // The grade, where there is one, is what the lab wants to know first.
  const std::string grade = run.EndGrade == Grade::None ? std::string() : " " + std::string(gradeText(run.EndGrade));
  const std::string text = channelName(channel) + " 試験終了: " +
                           (byHand ? std::string("手動") : std::string(endReasonText(run.EndCause))) + grade + " (" +
                           run.FileName + ")";
  if (!byHand) announce(text);
  post(channel, "ended", endReasonKey(run.EndCause), text, About::EndedTest);
}

void EventNotices::alarmChanged(Channel channel) {
  const std::int16_t code = state_.Run[channel].AlarmCode;
  // Remembered before the return below, so an alarm that appears while the channel does not
  // communicate is not told later unless its code changes.
  lastAlarm_[channel] = code;
  if (!isAlarm(code) || !isTrue(state_.Setting[channel].UseCom)) return;
  const std::string text = channelName(channel) + " アラーム: " + alarmCaption(code);
  announce(text);
  post(channel, "alarm", alarmCaption(code), text,
       isTrue(state_.Run[channel].Testing) ? About::RunningTest : About::NoTest);
}

void EventNotices::onResumeRefused(Channel channel) {
  const std::string text = channelName(channel) + " の試験を再開できません";
  announce(text);
  post(channel, "not_resumed", {}, text, About::NoTest);
}

void EventNotices::announce(const std::string& body) {
  if (switches_.sound) announcer_.sound();
  if (switches_.alert) announcer_.alertWindow();
  if (switches_.desktop) announcer_.notify(kNoticeTitle, body);
}

void EventNotices::post(Channel channel, const char* event, std::string reason, const std::string& text, About about) {
  // With no URL to post to, no body is built.
  if (!webhooks_ || webhooks_->targets.urls.empty()) return;
  const ChannelRun& run = state_.Run[channel];
  WebhookNotice notice;
  notice.bench = webhooks_->targets.bench;
  notice.channel = channel;
  notice.event = event;
  notice.reason = std::move(reason);
  notice.time = isoLocalStamp(webhooks_->clock);
  notice.text = text;
  // Without a test to speak of, the file name and the meter's totals could belong to an earlier
  // one, so they are left out.
  if (about != About::NoTest) {
    notice.cell = run.FileName;
    notice.ampHours = webhooks_->meter.ampHours(channel);
    notice.wattHours = webhooks_->meter.wattHours(channel);
  }
  if (about == About::EndedTest) notice.grade = run.EndGrade;
  const std::string body = webhookBody(notice);
  for (const std::string& url : webhooks_->targets.urls) webhooks_->poster.post(url, body);
}

}  // namespace kelvora
