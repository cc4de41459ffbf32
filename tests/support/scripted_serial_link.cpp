#include "support/scripted_serial_link.h"

#include <algorithm>
#include <string_view>

#include "core/load_tables.h"
#include "loadsim/load_frame.h"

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
  switch (frame[2]) {
    case loadsim::kCmdStatus:
      ++load.statusRequests;
      if (load.silent) return {};
      if (load.beforeReply) load.beforeReply(load);
      return {{load.replyDelayMs, statusReply(frame[1], load)}};
    case loadsim::kCmdSetting: {
      ++load.settingFrames;
      if (load.ignoreFrames) return {};
      const loadsim::SettingsRequest settings = loadsim::decodeSettings(frame);
      load.maxAmpMa = settings.maxAmp;
      load.maxPowerDeciW = settings.maxPower;
      load.mode = settings.mode;
      if (load.mode == kModeCC) load.ccMa = settings.data;
      if (load.mode == kModeCP) load.cpDeciW = settings.data;
      if (load.mode == kModeCR) load.crCenti = settings.data;
      return {};
    }
    case loadsim::kCmdControl: {
      ++load.controlFrames;
      if (load.ignoreFrames) return {};
      const loadsim::ControlRequest control = loadsim::decodeControl(frame);
      load.loadOn = control.loadOn;
      load.pc = control.pcControl;
      return {};
    }
    default:
      return {};
  }
}

ScriptedSerialLink::Bytes VirtualLoads::statusReply(int address, const Load& load) {
  loadsim::StatusFields f;
  f.amp = static_cast<std::uint16_t>(load.ampMa);
  f.volt = static_cast<std::uint32_t>(load.voltMv);
  f.wat = static_cast<std::uint16_t>(load.wattDeciW);
  f.maxAmp = static_cast<std::uint16_t>(load.maxAmpMa);
  f.maxPower = static_cast<std::uint16_t>(load.maxPowerDeciW);
  f.ohm = static_cast<std::uint16_t>(load.ohmCenti);
  f.statusByte = static_cast<std::uint8_t>((load.pc ? 0x01 : 0) | (load.loadOn ? 0x02 : 0) | (load.alarmBits & 0x3C));
  f.mode = load.mode;
  f.ccData = static_cast<std::uint16_t>(load.ccMa);
  f.cpData = static_cast<std::uint16_t>(load.cpDeciW);
  f.crData = static_cast<std::uint16_t>(load.crCenti);
  const loadsim::Frame frame = loadsim::encodeStatusReply(static_cast<std::uint8_t>(address), f);
  return ScriptedSerialLink::Bytes(frame.begin(), frame.end());
}

}  // namespace kelvora::test
