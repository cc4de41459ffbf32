/*
 * Finds checked frames in a raw byte stream, unpacks settings and control payloads, and packs
 * status replies. Bytes enter through feed and wait in the reader until next cuts a frame out; a
 * caller repeats next until it returns nothing, as one feed may complete several frames. The
 * decoders test neither the command nor the checksum, so they need a frame that next accepted and
 * a caller that chose by the command byte.
 */
#include "loadsim/load_frame.h"

#include <algorithm>

namespace kelvora::loadsim {
namespace {

std::uint16_t word(const Frame& f, std::size_t low) { return static_cast<std::uint16_t>(f[low] | (f[low + 1] << 8)); }

void putWord(Frame& f, std::size_t low, std::uint16_t value) {
  f[low] = static_cast<std::uint8_t>(value & 0xFF);
  f[low + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint8_t frameChecksum(const Frame& frame) {
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < kFrameSize; ++i) sum += frame[i];
  return static_cast<std::uint8_t>(sum & 0xFF);
}

void FrameReader::feed(const std::uint8_t* data, std::size_t size) { buffer_.insert(buffer_.end(), data, data + size); }

std::optional<Frame> FrameReader::next() {
  std::size_t start = 0;
  std::optional<Frame> found;
  while (buffer_.size() - start >= kFrameSize) {
    if (buffer_[start] == kHeader) {
      Frame candidate;
      std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(start), kFrameSize, candidate.begin());
      if (frameChecksum(candidate) == candidate[kFrameSize - 1]) {
        found = candidate;
        start += kFrameSize;
        break;
      }
    }
    // Only one byte goes, since a real header may stand inside the 26 bytes just refused.
    ++start;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
  return found;
}

SettingsRequest decodeSettings(const Frame& frame) {
  return SettingsRequest{word(frame, 3), word(frame, 5), frame[8], word(frame, 9)};
}

ControlRequest decodeControl(const Frame& frame) {
  return ControlRequest{(frame[3] & 0x01) != 0, (frame[3] & 0x02) != 0};
}

Frame encodeStatusReply(std::uint8_t address, const StatusFields& s) {
  Frame f{};
  f[0] = kHeader;
  f[1] = address;
  f[2] = kCmdStatus;
  putWord(f, 3, s.amp);
  // 70000 mV splits into low word 4464 and high word 1.
  putWord(f, 5, static_cast<std::uint16_t>(s.volt & 0xFFFF));
  putWord(f, 7, static_cast<std::uint16_t>(s.volt >> 16));
  putWord(f, 9, s.wat);
  putWord(f, 11, s.maxAmp);
  putWord(f, 13, s.maxPower);
  putWord(f, 15, s.ohm);
  f[17] = s.statusByte;
  f[18] = s.mode;
  putWord(f, 19, s.ccData);
  putWord(f, 21, s.cpData);
  putWord(f, 23, s.crData);
  // This comes last because the sum covers every byte set above.
  f[25] = frameChecksum(f);
  return f;
}

}  // namespace kelvora::loadsim
