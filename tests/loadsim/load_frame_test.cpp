#include "loadsim/load_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvora::loadsim {
namespace {

std::vector<std::uint8_t> request(std::uint8_t address, std::uint8_t command, std::uint8_t first = 0) {
  Frame f{};
  f[0] = kHeader;
  f[1] = address;
  f[2] = command;
  f[3] = first;
  f[25] = frameChecksum(f);
  return {f.begin(), f.end()};
}

TEST(FrameReaderTest, FindsFramesBehindNoiseAndBadChecksums) {
  std::vector<std::uint8_t> line{0x00, 0xAA, 0x13};  // noise, one of it a false header
  std::vector<std::uint8_t> broken = request(1, kCmdStatus);
  broken[25] ^= 0x01;
  line.insert(line.end(), broken.begin(), broken.end());
  const auto good = request(2, kCmdControl, 0x03);
  line.insert(line.end(), good.begin(), good.end());
  const auto second = request(3, kCmdStatus);
  line.insert(line.end(), second.begin(), second.end());

  FrameReader reader;
  reader.feed(line.data(), line.size());
  const auto first = reader.next();
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[1], 2);
  EXPECT_EQ((*first)[3], 0x03);
  const auto next = reader.next();
  ASSERT_TRUE(next);
  EXPECT_EQ((*next)[1], 3);
  EXPECT_FALSE(reader.next());
  EXPECT_EQ(reader.pending(), 0u);
}

TEST(FrameReaderTest, FrameSplitAcrossReadsStaysBufferedUntilWhole) {
  const auto f = request(7, kCmdStatus);
  FrameReader reader;
  reader.feed(f.data(), 10);
  EXPECT_FALSE(reader.next());
  EXPECT_EQ(reader.pending(), 10u);
  reader.feed(f.data() + 10, f.size() - 10);
  const auto got = reader.next();
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)[1], 7);
}

TEST(LoadFrameTest, StatusReplyLayout) {
  StatusFields s;
  s.amp = 0x1234;
  s.volt = 123456;  // 40 E2 01 00
  s.wat = 0x0102;
  s.maxAmp = 30000;
  s.maxPower = 1500;
  s.ohm = 12345;
  s.statusByte = 0x22;
  s.mode = 3;
  s.ccData = 5000;
  s.cpData = 0x0A0B;
  s.crData = 0x0C0D;
  const Frame f = encodeStatusReply(2, s);
  const Frame expected{0xAA, 0x02, 0x91, 0x34, 0x12, 0x40, 0xE2, 0x01, 0x00, 0x02, 0x01, 0x30, 0x75,
                       0xDC, 0x05, 0x39, 0x30, 0x22, 0x03, 0x88, 0x13, 0x0B, 0x0A, 0x0D, 0x0C, 0x00};
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(f[i], expected[i]) << "byte " << i;
  unsigned sum = 0;
  for (std::size_t i = 0; i < 25; ++i) sum += expected[i];
  EXPECT_EQ(f[25], sum % 256);
}

TEST(LoadFrameTest, RequestPayloads) {
  // Settings for address 1: 30000 mA, 150.0 W, CC, 5000 mA.
  Frame s{0xAA, 0x01, 0x90, 0x30, 0x75, 0xDC, 0x05, 0x01, 0x01, 0x88, 0x13};
  s[25] = frameChecksum(s);
  EXPECT_EQ(s[25], 0x5E);
  const SettingsRequest settings = decodeSettings(s);
  EXPECT_EQ(settings.maxAmp, 30000);
  EXPECT_EQ(settings.maxPower, 1500);
  EXPECT_EQ(settings.mode, 1);
  EXPECT_EQ(settings.data, 5000);

  // The control byte has load on in bit 0 and PC control in bit 1.
  struct Case {
    std::uint8_t byte;
    bool pc;
    bool on;
  };
  for (const Case c :
       {Case{0x00, false, false}, Case{0x01, false, true}, Case{0x02, true, false}, Case{0x03, true, true}}) {
    Frame f{0xAA, 0x01, 0x92, c.byte};
    const ControlRequest r = decodeControl(f);
    EXPECT_EQ(r.pcControl, c.pc) << int(c.byte);
    EXPECT_EQ(r.loadOn, c.on) << int(c.byte);
  }
}

}  // namespace
}  // namespace kelvora::loadsim
