#include "device/frame_build.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kelvora {
namespace {

// The 26 bytes: the given leading bytes, zeros up to byte 24, then the checksum.
Frame frameOf(std::vector<std::uint8_t> head, std::uint8_t checksum) {
  Frame f{};
  std::copy(head.begin(), head.end(), f.begin());
  f[25] = checksum;
  return f;
}

struct BuildCase {
  std::string name;
  RequestStage stage;
  Frame (*build)(const RequestStage&);
  Frame expected;
  friend void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
};

RequestStage stage(std::int16_t address, Flag pc, Flag load) {
  RequestStage s;
  s.StageAddress = address;
  s.StagePC = pc;
  s.StageLoad = load;
  return s;
}

RequestStage settings(std::int16_t address, std::int32_t maxAmp, std::int32_t maxPower, std::int16_t mode,
                      std::int32_t data) {
  RequestStage s;
  s.StageAddress = address;
  s.StageMaxAmp = maxAmp;
  s.StageMaxPower = maxPower;
  s.StageMode = mode;
  s.StageData = data;
  return s;
}

class FrameBuildTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(FrameBuildTest, WritesAllTwentySixBytes) {
  const BuildCase& c = GetParam();
  EXPECT_EQ(c.build(c.stage), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameBuildTest,
    ::testing::Values(BuildCase{"StatusToAddress2", stage(2, kTrue, kTrue), subFrame_StatusMake,
                                frameOf({0xAA, 0x02, 0x91}, 0x3D)},
                      BuildCase{"ControlPcLoadOn", stage(1, kTrue, kTrue), subFrame_ControlMake,
                                frameOf({0xAA, 0x01, 0x92, 0x03}, 0x40)},
                      BuildCase{"ControlPcLoadOff", stage(1, kTrue, kFalse), subFrame_ControlMake,
                                frameOf({0xAA, 0x01, 0x92, 0x02}, 0x3F)},
                      BuildCase{"ControlLocalLoadOn", stage(1, kFalse, kTrue), subFrame_ControlMake,
                                frameOf({0xAA, 0x01, 0x92, 0x01}, 0x3E)},
                      BuildCase{"ControlFlagHoldingOneCountsAsFalse", stage(1, Flag{1}, Flag{1}), subFrame_ControlMake,
                                frameOf({0xAA, 0x01, 0x92, 0x00}, 0x3D)},
                      BuildCase{"SettingCc", settings(1, 30000, 1500, 1, 5000), subFrame_SettingMake,
                                frameOf({0xAA, 0x01, 0x90, 0x30, 0x75, 0xDC, 0x05, 0x01, 0x01, 0x88, 0x13}, 0x5E)},
                      BuildCase{"SettingValuesAboveTheirFieldsClampToTheTop", settings(300, 70000, 65536, 256, 100000),
                                subFrame_SettingMake,
                                frameOf({0xAA, 0xFF, 0x90, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x31)},
                      BuildCase{"SettingNegativeValuesClampToZero", settings(-1, -5, -65536, -1, -1),
                                subFrame_SettingMake, frameOf({0xAA, 0x00, 0x90}, 0x3A)},
                      BuildCase{"StatusAddressAbove255ClampsTo255", stage(256, kFalse, kFalse), subFrame_StatusMake,
                                frameOf({0xAA, 0xFF, 0x91}, 0x3A)}),
    test::RowName());

TEST(FrameCheckSum, SumsBytesZeroToTwentyFourModulo256) {
  std::array<std::uint8_t, kFrameSize> bytes{};
  bytes.fill(0xFF);  // 25 x 255 = 6375 = 0x18E7; byte 25 is not part of the sum
  EXPECT_EQ(fncFrame_CheckSum(bytes), 0xE7);
  bytes.fill(0);
  bytes[25] = 0x55;
  EXPECT_EQ(fncFrame_CheckSum(bytes), 0);
}

TEST(WordSplit, HighByteFirstAndClampedToTheWordRange) {
  struct Case {
    std::int32_t value;
    std::uint8_t high, low;
  };
  for (const Case& c : {Case{0x1234, 0x12, 0x34}, Case{255, 0x00, 0xFF}, Case{256, 0x01, 0x00}, Case{65535, 0xFF, 0xFF},
                        Case{65536, 0xFF, 0xFF}, Case{-1, 0x00, 0x00}}) {
    std::uint8_t high = 0x77, low = 0x77;
    subWord_Split(c.value, high, low);
    EXPECT_EQ(high, c.high) << c.value;
    EXPECT_EQ(low, c.low) << c.value;
  }
}

}  // namespace
}  // namespace kelvora
