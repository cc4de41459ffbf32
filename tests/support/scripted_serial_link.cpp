#include "support/scripted_serial_link.h"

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

int word(const ScriptedSerialLink::Bytes& f, std::size_t first) { return f[first] + 256 * f[first + 1]; }

void putWord(ScriptedSerialLink::Bytes& f, std::size_t first, std::int32_t value) {
  f[first] = static_cast<std::uint8_t>(value & 0xFF);
  f[first + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

void ScriptedSerialLink::configure(int portNumber, const std::string& settingsText) {
  configureCalls.push_back({portNumber, settingsText});
  configured_ = isLineSettingsText(settingsText);
}

bool ScriptedSerialLink::open() {
  ++opens;
  if (failOpen || !configured_) return false;
  open_ = true;
  buffer_.clear();
  return true;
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
    if (open_) buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  });
}

ScriptedSerialLink::Responder VirtualLoads::responder() {
  return [this](const ScriptedSerialLink::Bytes& frame) { return answer(frame); };
}

std::vector<ScriptedSerialLink::Chunk> VirtualLoads::answer(const ScriptedSerialLink::Bytes& frame) {
  if (frame.size() != 26 || frame[0] != 0xAA) return {};
  const auto it = loads_.find(frame[1]);
  if (it == loads_.end()) return {};
  Load& load = it->second;
  switch (frame[2]) {
    case 0x91:
      ++load.statusRequests;
      if (load.silent) return {};
      if (load.beforeReply) load.beforeReply(load);
      return {{load.replyDelayMs, statusReply(frame[1], load)}};
    case 0x90:
      ++load.settingFrames;
      if (load.ignoreFrames) return {};
      load.maxAmpMa = word(frame, 3);
      load.maxPowerDeciW = word(frame, 5);
      load.mode = frame[8];
      if (load.mode == 1) load.ccMa = word(frame, 9);
      if (load.mode == 2) load.cpDeciW = word(frame, 9);
      if (load.mode == 3) load.crCenti = word(frame, 9);
      return {};
    case 0x92:
      ++load.controlFrames;
      if (load.ignoreFrames) return {};
      load.loadOn = (frame[3] & 0x01) != 0;
      load.pc = (frame[3] & 0x02) != 0;
      return {};
    default:
      return {};
  }
}

ScriptedSerialLink::Bytes VirtualLoads::statusReply(int address, const Load& load) {
  ScriptedSerialLink::Bytes f(26, 0);
  f[0] = 0xAA;
  f[1] = static_cast<std::uint8_t>(address);
  f[2] = 0x91;
  putWord(f, 3, load.ampMa);
  putWord(f, 5, load.voltMv & 0xFFFF);
  putWord(f, 7, (load.voltMv >> 16) & 0xFFFF);
  putWord(f, 9, load.wattDeciW);
  putWord(f, 11, load.maxAmpMa);
  putWord(f, 13, load.maxPowerDeciW);
  putWord(f, 15, load.ohmCenti);
  f[17] = static_cast<std::uint8_t>((load.pc ? 0x01 : 0) | (load.loadOn ? 0x02 : 0) | (load.alarmBits & 0x3C));
  f[18] = load.mode;
  putWord(f, 19, load.ccMa);
  putWord(f, 21, load.cpDeciW);
  putWord(f, 23, load.crCenti);
  int sum = 0;
  for (std::size_t i = 0; i < 25; ++i) sum += f[i];
  f[25] = static_cast<std::uint8_t>(sum % 256);
  return f;
}

}  // namespace kelvora::test
