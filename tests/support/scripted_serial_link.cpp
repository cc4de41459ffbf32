#include "support/scripted_serial_link.h"

#include <algorithm>
#include <string_view>

namespace kelvora::test {
namespace {

bool isLineSettingsText(std::string_view text) {
  constexpr std::string_view kTail = ",n,8,1";
  if (text.size() <= kTail.size() || !text.ends_with(kTail)) return false;
  for (char c : text.substr(0, text.size() - kTail.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void ScriptedSerialLink::configure(int portNumber, const std::string& settingsText) {
  configureCalls.push_back({portNumber, settingsText});
  configured_ = isLineSettingsText(settingsText);
}

bool ScriptedSerialLink::open() {
  if (open_) return true;
  ++opens;
  if (failOpen || !configured_) return false;
  open_ = true;
  buffer_.clear();
  return true;
}

void ScriptedSerialLink::discardInput() {
  ++discards;
  buffer_.clear();
}

void ScriptedSerialLink::close() {
  ++closes;
  open_ = false;
}

bool ScriptedSerialLink::write(const Bytes& bytes) {
  if (!open_ || failWrite) return false;
  if (recordWritten) written.push_back(bytes);
  if (!responder_) return true;
  for (Chunk& chunk : responder_(bytes)) deliverAt(time_.steadyMs() + chunk.delayMs, std::move(chunk.bytes));
  return true;
}

ScriptedSerialLink::Bytes ScriptedSerialLink::readAll() {
  const std::size_t n = std::min(readLimit, buffer_.size());
  Bytes out(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
  buffer_.clear();
  return out;
}

void ScriptedSerialLink::deliverAt(std::int64_t atMs, Bytes bytes) {
  time_.at(atMs, [this, bytes = std::move(bytes)] {
    if (!open_) return;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    if (arrived_) arrived_();
  });
}

VirtualLoads::Load& VirtualLoads::load(int address) {
  const auto [it, made] = loads_.try_emplace(address);
  if (made) {
    it->second.address = static_cast<std::uint8_t>(address);
    if (batteryClock_ != nullptr) it->second.batteryRanUntilMs = batteryClock_->steadyMs();
  }
  return it->second;
}

void VirtualLoads::runBatteriesOn(const VirtualTime& time) {
  batteryClock_ = &time;
  for (auto& [address, load] : loads_) load.batteryRanUntilMs = time.steadyMs();
}

ScriptedSerialLink::Responder VirtualLoads::responder() {
  return [this](const ScriptedSerialLink::Bytes& frame) { return answer(frame); };
}

// The loads speak the emulator's side of the protocol, through its codec.
std::vector<ScriptedSerialLink::Chunk> VirtualLoads::answer(const ScriptedSerialLink::Bytes& bytes) {
  if (bytes.size() != loadsim::kFrameSize || bytes[0] != loadsim::kHeader) return {};
  const auto it = loads_.find(bytes[1]);
  if (it == loads_.end()) return {};
  loadsim::Frame frame;
  std::copy(bytes.begin(), bytes.end(), frame.begin());
  Load& load = it->second;
  if (batteryClock_ != nullptr) {
    const std::int64_t nowMs = batteryClock_->steadyMs();
    load.run(static_cast<double>(nowMs - load.batteryRanUntilMs) / 1000.0);
    load.batteryRanUntilMs = nowMs;
  }
  switch (frame[2]) {
    case loadsim::kCmdStatus: {
      ++load.statusRequests;
      if (load.beforeReply) load.beforeReply(load);
      ScriptedSerialLink::Bytes reply = load.statusReply(random_);
      if (reply.empty()) return {};
      return {{kReplyMs + load.faults.delayMs, std::move(reply)}};
    }
    case loadsim::kCmdSetting:
      ++load.settingFrames;
      load.takeSettings(loadsim::decodeSettings(frame));
      return {};
    case loadsim::kCmdControl:
      ++load.controlFrames;
      load.takeControl(loadsim::decodeControl(frame));
      return {};
    default: return {};
  }
}

}  // namespace kelvora::test
