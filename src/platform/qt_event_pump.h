#pragma once
#include "core/clock.h"
#include "core/event_pump.h"

namespace kelvora {

// The Qt event loop seen from inside a blocking wait. Deadlines are on the
// steady clock of `clock`, the one the waiting code reads.
class QtEventPump : public EventPump {
 public:
  explicit QtEventPump(const Clock& clock) : clock_(clock) {}
  void pumpOnce(std::int64_t deadlineMs) override;
  void endWait() override;

 private:
  const Clock& clock_;
};

}  // namespace kelvora
