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

DeviceLink::DeviceLink(State& state, SerialLink& link, Timer& replyDeadline, const Clock& clock,
                       TrafficListView& traffic)
    : state_(state), link_(link), deadline_(replyDeadline), clock_(clock), traffic_(traffic) {
  link_.setArrivalHandler([this] { onBytesArrived(); });
  deadline_.setHandler([this] { onDeadline(); });
}

DeviceLink::~DeviceLink() {
  link_.setArrivalHandler(nullptr);
  deadline_.setEnabled(false);
  deadline_.setHandler(nullptr);
}

void DeviceLink::fncCOM_StatusRead(const RequestStage& stage) {
  if (isTrue(state_.PortBusy)) {
    if (readDone_) readDone_(ComCode::Ok, reply_);
    return;
  }
  state_.PortBusy = kTrue;
  const Frame request = subFrame_StatusMake(stage);
  const ComCode sent = openAndSend(request);
  if (sent != ComCode::Ok) {
    const ComCode result = finish(sent);
    if (readDone_) readDone_(result, reply_);
    return;
  }
  awaiting_ = true;
  askedAddress_ = request[kEnvelopeLayout.address.offset];
  received_.clear();
  waitStartMs_ = clock_.steadyMs();
  deadline_.setInterval(static_cast<std::int32_t>(kReplyWaitMs + 1));
  deadline_.setEnabled(true);
}

ComCode DeviceLink::fncCOM_SettingSend(const RequestStage& stage) { return sendOnly(subFrame_SettingMake, stage); }
ComCode DeviceLink::fncCOM_ControlSend(const RequestStage& stage) { return sendOnly(subFrame_ControlMake, stage); }

ComCode DeviceLink::sendOnly(FrameBuilder build, const RequestStage& stage) {
  if (isTrue(state_.PortBusy)) return ComCode::Ok;
  state_.PortBusy = kTrue;
  return finish(openAndSend(build(stage)));
}

ComCode DeviceLink::openAndSend(const Frame& frame) {
  if (!link_.open()) return ComCode::PortFailed;
  subCOM_Log(kTrafficSent, frame);
  // The port may have stayed open since the last transaction: whatever came in
  // since then (a late reply, noise) is no answer to this frame.
  link_.discardInput();
  return link_.write(std::vector<std::uint8_t>(frame.begin(), frame.end())) ? ComCode::Ok : ComCode::PortFailed;
}

// The bytes are taken once a frame's worth waits, and logged as they are. Only a
// whole frame from the load that was asked is its reply; anything before it (a
// late answer of the load polled before, noise) is logged and passed over, and
// from then on bytes are taken as they come, since the reply may have begun in
// what was taken. Bytes that come once the wait is over are left for the next
// transaction to discard: a reply seen after 500 ms is no reply, also when the
// event loop was held up (a long handler) while it arrived.
void DeviceLink::onBytesArrived() {
  if (!awaiting_) return;
  if (pastDeadline()) {
    completeRead(ComCode::NoReply);
    return;
  }
  const std::size_t waiting = link_.bytesWaiting();
  if (waiting == 0 || (received_.empty() && waiting < static_cast<std::size_t>(kFrameSize))) return;
  const std::vector<std::uint8_t> block = link_.readAll();
  subCOM_Log(kTrafficReceived, block);
  // A read that yields less than it announced means the port failed under us.
  if (block.size() < waiting) {
    completeRead(ComCode::PortFailed);
    return;
  }
  received_.insert(received_.end(), block.begin(), block.end());
  const auto reply = findStatusReply(received_, askedAddress_);
  if (!reply) return;
  reply_ = subFrame_StatusParse(*reply, reply_);
  completeRead(ComCode::Ok);
}

// The timer may come a little early on a clock of its own: then it waits for
// what is left.
void DeviceLink::onDeadline() {
  if (!awaiting_) {
    deadline_.setEnabled(false);
    return;
  }
  if (!pastDeadline()) {
    deadline_.setInterval(static_cast<std::int32_t>(waitStartMs_ + kReplyWaitMs + 1 - clock_.steadyMs()));
    return;
  }
  completeRead(ComCode::NoReply);
}

bool DeviceLink::pastDeadline() const { return clock_.steadyMs() - waitStartMs_ > kReplyWaitMs; }

void DeviceLink::completeRead(ComCode result) {
  awaiting_ = false;
  deadline_.setEnabled(false);
  const ComCode reported = finish(result);
  if (readDone_) readDone_(reported, reply_);
}

ComCode DeviceLink::finish(ComCode result) {
  const bool release = std::exchange(releaseDeferred_, false);
  if (result == ComCode::PortFailed || release) closePort();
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

void DeviceLink::releasePort() {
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
