#include "device/transactions.h"

#include <string>
#include <utility>
#include <vector>

#include "core/clock_helpers.h"
#include "device/frame_build.h"
#include "device/frame_decode.h"
#include "device/traffic_text.h"

namespace kelvora {
namespace {

// The wait for a reply ends once strictly more than this has passed.
constexpr std::int64_t kReplyWaitMs = 500;
constexpr std::size_t kTrafficLimit = 999;

}  // namespace

DeviceLink::DeviceLink(State& state, SerialLink& link, EventPump& pump, const Clock& clock,
                       TrafficListView& traffic)
    : state_(state), link_(link), pump_(pump), clock_(clock), traffic_(traffic) {}

std::int16_t DeviceLink::fncCOM_StatusRead() {
  if (isTrue(state_.PortBusy)) return kComOk;
  state_.PortBusy = kTrue;
  const std::int16_t sent = openAndSend(subFrame_StatusMake);
  return finish(sent == kComOk ? awaitReply() : sent);
}

std::int16_t DeviceLink::fncCOM_SettingSend() { return sendOnly(subFrame_SettingMake); }
std::int16_t DeviceLink::fncCOM_ControlSend() { return sendOnly(subFrame_ControlMake); }

std::int16_t DeviceLink::sendOnly(FrameBuilder build) {
  if (isTrue(state_.PortBusy)) return kComOk;
  state_.PortBusy = kTrue;
  return finish(openAndSend(build));
}

std::int16_t DeviceLink::openAndSend(FrameBuilder build) {
  if (!link_.isOpen() && !link_.open()) return kComPortFailed;
  build(state_);
  subCOM_Log(kTrafficSent, state_.SendFrame);
  const std::vector<std::uint8_t> frame(state_.SendFrame.begin(), state_.SendFrame.end());
  // The port may have stayed open since the last transaction: whatever came in
  // since then (a late reply, noise) is no answer to this frame.
  link_.discardInput();
  return link_.write(frame) ? kComOk : kComPortFailed;
}

// Checks the port, then lets pending events run once, until more than 25 bytes wait
// or more than 500 ms have passed on the steady clock. The pump sleeps until an
// event or the deadline, so the wait costs no CPU. It runs timers but holds the
// operator's input back until the wait is over, so no question box opens inside
// the wait; a timer handler that still held it past the deadline ends the wait at
// once, without another look at the port.
std::int16_t DeviceLink::awaitReply() {
  const std::int64_t start = clock_.steadyMs();
  const std::int64_t deadline = start + kReplyWaitMs + 1;
  struct EndWait {
    EventPump& pump;
    ~EndWait() { pump.endWait(); }
  } endWait{pump_};
  for (;;) {
    if (link_.bytesWaiting() >= static_cast<std::size_t>(kFrameSize)) {
      const std::vector<std::uint8_t> reply = link_.readAll();
      subCOM_Log(kTrafficReceived, reply);
      // A read that yields less than it announced means the port failed under us.
      if (reply.size() < static_cast<std::size_t>(kFrameSize)) return kComPortFailed;
      subFrame_StatusParse(state_, reply);
      return kComOk;
    }
    pump_.pumpOnce(deadline);
    if (clock_.steadyMs() - start > kReplyWaitMs) return kComNoReply;
  }
}

std::int16_t DeviceLink::finish(std::int16_t result) {
  const bool release = std::exchange(releaseDeferred_, false);
  if (result == kComPortFailed || release) closePort();
  if (std::exchange(configDeferred_, false)) applyPortConfig();
  state_.PortBusy = kFalse;
  return result;
}

void DeviceLink::subCOM_PortConfig() {
  if (isTrue(state_.PortBusy)) {
    configDeferred_ = true;
    return;
  }
  applyPortConfig();
}

void DeviceLink::subCOM_PortRelease() {
  if (isTrue(state_.PortBusy)) {
    releaseDeferred_ = true;
    return;
  }
  closePort();
}

void DeviceLink::closePort() {
  if (link_.isOpen()) link_.close();
}

void DeviceLink::applyPortConfig() {
  closePort();
  const std::string* baud = tableEntry(state_.Tables.BaudRate, state_.Comm.BaudIndex);
  // An empty text is one no link takes: the port stays unusable until configured again.
  link_.configure(state_.Comm.ComPort, baud != nullptr ? *baud + ",n,8,1" : std::string());
}

void DeviceLink::subCOM_Log(std::int16_t code, std::span<const std::uint8_t> bytes) {
  fncTimer_MilliSec(state_, clock_);
  if (traffic_.count() > static_cast<int>(kTrafficLimit)) traffic_.clear();
  traffic_.insertAtTop(std::string(kTrafficBlank));
  traffic_.insertAtTop(trafficLine(clock_.localNow(), state_.SharedTime.millisecond, code, bytes));
  traffic_.insertAtTop(std::string(kTrafficHeader));
}

}  // namespace kelvora
