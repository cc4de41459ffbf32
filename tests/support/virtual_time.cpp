#include "support/virtual_time.h"

#include <limits>

#include "core/calendar.h"

namespace kelvora::test {

namespace {
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
}

VirtualTime::VirtualTime(std::int64_t utcStartMs, int localOffsetMinutes)
    : utcStartMs_(utcStartMs), localOffsetMinutes_(localOffsetMinutes) {}

std::int64_t VirtualTime::utcMs(int year, int month, int day, int hour, int minute, int second, int ms) {
  return secondsSinceEpoch({year, month, day, hour, minute, second}) * 1000LL + ms;
}

TimeRecord VirtualTime::civil(std::int64_t epochMs) const {
  const std::int64_t days = (epochMs >= 0 ? epochMs : epochMs - 86399999) / 86400000;
  const std::int64_t msOfDay = epochMs - days * 86400000;
  const CivilDate date = dateOfDay(days);
  TimeRecord t;
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  t.dayOfWeek = weekdayOfDay(days);
  t.hour = static_cast<int>(msOfDay / 3600000);
  t.minute = static_cast<int>(msOfDay / 60000 % 60);
  t.second = static_cast<int>(msOfDay / 1000 % 60);
  t.millisecond = static_cast<int>(msOfDay % 1000);
  return t;
}

TimeRecord VirtualTime::utcNow() const { return civil(utcStartMs_ + now_); }
TimeRecord VirtualTime::localNow() const { return civil(utcStartMs_ + now_ + localOffsetMinutes_ * 60000LL); }

void VirtualTime::at(std::int64_t atMs, std::function<void()> fn) {
  events_.emplace(Event{atMs, seq_++}, std::move(fn));
}

std::unique_ptr<VirtualTimer> VirtualTime::makeTimer() { return std::make_unique<VirtualTimer>(*this); }

std::int64_t VirtualTime::nextDue() const {
  std::int64_t next = events_.empty() ? kNever : events_.begin()->first.atMs;
  for (const VirtualTimer* t : timers_) next = std::min(next, t->nextDue());
  return next;
}

// One thing a turn, as an event loop dispatches them: the earliest due event,
// or else the earliest due timer. An event is taken out before it runs, so a
// modal loop inside it never runs it again.
void VirtualTime::runDue() {
  VirtualTimer* timer = nullptr;
  for (VirtualTimer* t : timers_) {
    if (t->nextDue() <= now_ && (timer == nullptr || t->nextDue() < timer->nextDue())) timer = t;
  }
  const bool eventDue = !events_.empty() && events_.begin()->first.atMs <= now_;
  if (eventDue && (timer == nullptr || events_.begin()->first.atMs <= timer->nextDue())) {
    auto fn = std::move(events_.begin()->second);
    events_.erase(events_.begin());
    fn();
    return;
  }
  if (timer != nullptr) timer->fire();
}

void VirtualTime::step(std::int64_t untilMs) {
  ++turns_;
  const std::int64_t next = nextDue();
  if (next > now_) {
    // Nothing pending: sleep until the next event, or to the end of the run.
    const std::int64_t wake = std::min(next, untilMs);
    if (wake > now_) now_ = wake;
    if (next > now_) return;
  }
  runDue();
}

void VirtualTime::runUntil(std::int64_t untilMs) {
  while (now_ < untilMs || nextDue() <= untilMs) step(untilMs);
}

bool VirtualTime::runUntilTrue(const std::function<bool()>& done, std::int64_t limitMs) {
  const std::int64_t until = now_ + limitMs;
  while (!done()) {
    if (now_ >= until && nextDue() > until) return false;
    step(until);
  }
  return true;
}

VirtualTimer::VirtualTimer(VirtualTime& time) : time_(time) { time_.timers_.insert(this); }
VirtualTimer::~VirtualTimer() { time_.timers_.erase(this); }

std::int64_t VirtualTimer::nextDue() const {
  if (!enabled_ || interval_ <= 0 || running_) return kNever;
  return due_;
}

void VirtualTimer::setInterval(std::int32_t ms) {
  interval_ = ms;
  if (enabled_) due_ = time_.now_ + ms;
}

void VirtualTimer::setEnabled(bool on) {
  if (on && !enabled_) due_ = time_.now_ + interval_;
  enabled_ = on;
}

void VirtualTimer::fire() {
  // A late tick fires once; the next one keeps the timer's phase.
  due_ += interval_;
  if (due_ <= time_.now_) due_ += ((time_.now_ - due_) / interval_ + 1) * interval_;
  ++fired_;
  running_ = true;
  inHandler_ = true;
  if (handler_) handler_();
  inHandler_ = false;
  if (!held_) runEnded();
}

void VirtualTimer::holdTick() {
  if (inHandler_) held_ = true;
}

void VirtualTimer::releaseTick() {
  if (!held_) return;
  held_ = false;
  if (!inHandler_) runEnded();
}

// A run that outlasted the period gets the next tick as soon as it ends.
void VirtualTimer::runEnded() {
  running_ = false;
  if (enabled_ && interval_ > 0 && due_ <= time_.now_) due_ = time_.now_;
}

}  // namespace kelvora::test
