#include "device/frame_decode.h"
#include "device/frame_build.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace kelvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 26-byte block of zeros with the given bytes set.
Bytes reply(const std::map<std::size_t, std::uint8_t>& set) {
  Bytes b(kFrameSize, 0);
  for (const auto& [i, v] : set) b[i] = v;
  return b;
}

// One reply with a distinct value in every field (mode CR).
Bytes everyField() {
  return reply({{0, 0xAA},  {1, 0x05},  {2, 0x91}, {3, 0x39}, {4, 0x30},  // RawAmp 12345
                {5, 0x40},  {6, 0xE2},  {7, 0x01}, {8, 0x00},             // RawVolt 123456
                {9, 0xD2},  {10, 0x04},                                   // RawWat 1234
                {11, 0x30}, {12, 0x75},                                   // RawMaxAmp 30000
                {13, 0xB8}, {14, 0x0B},                                   // RawMaxPower 3000
                {15, 0x39}, {16, 0x30},                                   // RawOhm 12345
                {17, 0x15},                                               // PC, WrongVolt, OverVolt
                {18, 0x03},                                               // CR
                {19, 0xC4}, {20, 0x09},                                   // RawCCData 2500
                {21, 0x7B}, {22, 0x00},                                   // RawCPData 123
                {23, 0x01}, {24, 0x04}});                                 // RawCRData 1025
}

// everyField() from address 5, sealed with its checksum.
Bytes sealedReply() {
  Bytes b = everyField();
  b[25] = static_cast<std::uint8_t>(fncFrame_CheckSum(b));
  return b;
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes withByte(Bytes b, std::size_t i, std::uint8_t v) {
  b[i] = v;
  return b;
}

struct FindCase {
  const char* name;
  Bytes bytes;
  int foundAt;  // -1: none
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
};

class FindStatusReply : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindStatusReply, TakesOnlyAWholeFrameFromTheAskedAddress) {
  const FindCase& c = GetParam();
  const auto found = findStatusReply(c.bytes, 5);
  ASSERT_EQ(found.has_value(), c.foundAt >= 0);
  if (!found) return;
  EXPECT_EQ(found->data() - c.bytes.data(), c.foundAt);
  EXPECT_EQ(Bytes(found->begin(), found->end()), sealedReply());
}

const Bytes kOtherLoad = [] {
  Bytes b = withByte(sealedReply(), 1, 4);
  b[25] = static_cast<std::uint8_t>(fncFrame_CheckSum(b));
  return b;
}();

INSTANTIATE_TEST_SUITE_P(Frames, FindStatusReply,
                         ::testing::Values(FindCase{"Whole", sealedReply(), 0},
                                           FindCase{"WithTrailingBytes", joined({sealedReply(), Bytes(4, 0xEE)}), 0},
                                           FindCase{"AfterAnotherLoadsFrame", joined({kOtherLoad, sealedReply()}), 26},
                                           FindCase{"AfterNoise", joined({Bytes{0xAA, 0x05, 0x91}, sealedReply()}), 3},
                                           FindCase{"AnotherLoadsFrameOnly", kOtherLoad, -1},
                                           FindCase{"BadChecksum", withByte(sealedReply(), 25, 0x00), -1},
                                           FindCase{"NoHeader", withByte(sealedReply(), 0, 0xAB), -1},
                                           FindCase{"NotAStatusReply", withByte(sealedReply(), 2, 0x92), -1},
                                           FindCase{"OneByteShort",
                                                    [] {
                                                      Bytes b = sealedReply();
                                                      b.pop_back();
                                                      return b;
                                                    }(),
                                                    -1},
                                           FindCase{"Nothing", Bytes{}, -1}),
                         test::RowName());

TEST(StatusParse, DecodesEveryFieldLowByteFirst) {
  const DeviceReply r = subFrame_StatusParse(everyField(), DeviceReply{});
  EXPECT_EQ(r.RawAmp, 12345);
  EXPECT_EQ(r.RawVolt, 123456);
  EXPECT_EQ(r.RawWat, 1234);
  EXPECT_EQ(r.RawMaxAmp, 30000);
  EXPECT_EQ(r.RawMaxPower, 3000);
  EXPECT_EQ(r.RawOhm, 12345);
  EXPECT_EQ(r.RawPC, kTrue);
  EXPECT_EQ(r.RawLoad, kFalse);
  EXPECT_EQ(r.RawWrongVolt, kTrue);
  EXPECT_EQ(r.RawOverHeat, kFalse);
  EXPECT_EQ(r.RawOverVolt, kTrue);
  EXPECT_EQ(r.RawOverPower, kFalse);
  EXPECT_EQ(r.RawMode, 3);
  EXPECT_EQ(r.RawCCData, 2500);
  EXPECT_EQ(r.RawCPData, 123);
  EXPECT_EQ(r.RawCRData, 1025);
  EXPECT_EQ(r.RawData, 1025);
}

TEST(StatusStore, ScalesEveryFieldToTheNearestDoubleOfItsDecimal) {
  State state;
  subStatus_Store(subFrame_StatusParse(everyField(), DeviceReply{}), state.Status[Channel{2}]);
  const DeviceStatus& s = state.Status[Channel{2}];
  EXPECT_EQ(s.pvAmp, 12.345);
  EXPECT_EQ(s.pvVolt, 123.456);
  EXPECT_EQ(s.pvWat, 123.4);
  EXPECT_EQ(s.MaxAmp, 30.0);
  EXPECT_EQ(s.MaxPower, 300.0);
  EXPECT_EQ(s.pvOhm, 123.45);
  EXPECT_EQ(s.PCControl, kTrue);
  EXPECT_EQ(s.LoadOn, kFalse);
  EXPECT_EQ(s.WrongVolt, kTrue);
  EXPECT_EQ(s.OverHeat, kFalse);
  EXPECT_EQ(s.OverVolt, kTrue);
  EXPECT_EQ(s.OverPower, kFalse);
  EXPECT_EQ(s.TestMode, 3);
  EXPECT_EQ(s.TestData, 10.25);
  EXPECT_EQ(s.CCData, 2.5);
  EXPECT_EQ(s.CPData, 12.3);
  EXPECT_EQ(s.CRData, 10.25);
  for (int other : {0, 1, 3}) EXPECT_EQ(state.Status[Channel{other}].pvVolt, 0) << other;
}

TEST(StatusParse, HeaderAddressCommandAndChecksumAreNotChecked) {
  Bytes bytes = everyField();
  const DeviceReply good = subFrame_StatusParse(bytes, DeviceReply{});
  bytes[0] = 0x55;
  bytes[1] = 0xFE;
  bytes[2] = 0x90;
  bytes[25] = 0x00;
  const DeviceReply foreign = subFrame_StatusParse(bytes, DeviceReply{});
  EXPECT_EQ(foreign.RawVolt, good.RawVolt);
  EXPECT_EQ(foreign.RawCRData, good.RawCRData);
  EXPECT_EQ(foreign.RawPC, good.RawPC);
}

TEST(StatusBits, SplitsTheStatusByteIntoFlags) {
  struct Case {
    std::uint8_t byte;
    std::array<Flag, 6> raw;  // PC, Load, WrongVolt, OverHeat, OverVolt, OverPower
    std::array<Flag, 8> bits;
  };
  const Flag T = kTrue, F = kFalse;
  for (const Case& c : {Case{0x22, {F, T, F, F, F, T}, {F, T, F, F, F, T, F, F}},
                        Case{0xC0, {F, F, F, F, F, F}, {F, F, F, F, F, F, T, T}},
                        Case{0x3F, {T, T, T, T, T, T}, {T, T, T, T, T, T, F, F}}}) {
    const DeviceReply r = subFrame_StatusParse(reply({{17, c.byte}}), DeviceReply{});
    EXPECT_EQ((std::array<Flag, 6>{r.RawPC, r.RawLoad, r.RawWrongVolt, r.RawOverHeat, r.RawOverVolt, r.RawOverPower}),
              c.raw)
        << int(c.byte);
    EXPECT_EQ(subStatusBit_Split(c.byte), c.bits) << int(c.byte);
  }
}

// Setpoints 2500 mA, 123 x 0.1 W, 1025 x 0.01 ohm; RawData held 777 before.
struct ModeCase {
  const char* name;
  std::uint8_t mode;
  std::int32_t rawData;
  double testData;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << int(c.mode); }
};

class ReportedModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ReportedModeTest, PicksTheSetpointOfTheModeOrKeepsRawData) {
  const ModeCase& c = GetParam();
  State state;
  DeviceReply before;
  before.RawData = 777;
  Bytes bytes = everyField();
  bytes[18] = c.mode;
  const DeviceReply r = subFrame_StatusParse(bytes, before);
  subStatus_Store(r, state.Status[Channel{0}]);
  EXPECT_EQ(r.RawData, c.rawData);
  EXPECT_EQ(state.Status[Channel{0}].TestMode, c.mode);
  EXPECT_EQ(state.Status[Channel{0}].TestData, c.testData);
  EXPECT_EQ(state.Status[Channel{0}].CCData, 2.5);
  EXPECT_EQ(state.Status[Channel{0}].CPData, 12.3);
  EXPECT_EQ(state.Status[Channel{0}].CRData, 10.25);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReportedModeTest,
                         ::testing::Values(ModeCase{"Cc", 1, 2500, 2.5}, ModeCase{"Cp", 2, 123, 12.3},
                                           ModeCase{"Cr", 3, 1025, 10.25}, ModeCase{"NoMode", 0, 777, 0},
                                           ModeCase{"ModeFour", 4, 777, 0}),
                         test::RowName());

TEST(StatusParse, VoltageBeyondThe32BitRangeSaturates) {
  struct Case {
    std::array<std::uint8_t, 4> bytes;  // bytes 5..8
    std::int32_t rawVolt;
  };
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const Case& c : {Case{{0xFF, 0xFF, 0xFF, 0x7F}, kMax}, Case{{0x00, 0x00, 0x00, 0x80}, kMax},
                        Case{{0xFF, 0xFF, 0xFF, 0xFF}, kMax}, Case{{0x00, 0x00, 0x01, 0x00}, 65536}}) {
    const DeviceReply r = subFrame_StatusParse(
        reply({{5, c.bytes[0]}, {6, c.bytes[1]}, {7, c.bytes[2]}, {8, c.bytes[3]}}), DeviceReply{});
    EXPECT_EQ(r.RawVolt, c.rawVolt);
  }
  DeviceReply r;
  r.RawVolt = kMax;
  DeviceStatus status;
  subStatus_Store(r, status);
  EXPECT_EQ(status.pvVolt, 2147483.647);
}

TEST(StatusParse, ShortBlockReadsMissingBytesAsZero) {
  DeviceReply before;
  before.RawCRData = 99;
  const DeviceReply r = subFrame_StatusParse(Bytes{0xAA, 0x01, 0x91, 0x10, 0x27}, before);
  EXPECT_EQ(r.RawAmp, 10000);
  EXPECT_EQ(r.RawCRData, 0);
}

}  // namespace
}  // namespace kelvora
