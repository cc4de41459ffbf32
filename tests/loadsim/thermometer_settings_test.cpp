#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "loadsim/options.h"
#include "loadsim/thermometer.h"
#include "support/case_names.h"

namespace kelvora::loadsim {
namespace {

// A --thermometer value and whether it is taken.
struct SpecCase {
  std::string name;
  std::string spec;
  bool taken;
  friend void PrintTo(const SpecCase& c, std::ostream* os) { *os << c.spec; }
};

class ThermometerSpecTest : public ::testing::TestWithParam<SpecCase> {};

TEST_P(ThermometerSpecTest, TakesWhatIsValidAndChangesNothingOtherwise) {
  const SpecCase& c = GetParam();
  ThermometerSettings s;
  std::string error;
  EXPECT_EQ(parseThermometerSpec(c.spec, s, error), c.taken) << error;
  EXPECT_EQ(error.empty(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Specs, ThermometerSpecTest,
    ::testing::Values(SpecCase{"link only", "dev/T", true},
                      SpecCase{"every key", "dev/T,addr=247,baud=19200,ambient=-40,silent=on,open=0,stuck=none", true},
                      SpecCase{"no link", ",addr=2", false}, SpecCase{"address 0", "dev/T,addr=0", false},
                      SpecCase{"address 248", "dev/T,addr=248", false}, SpecCase{"slow baud", "dev/T,baud=300", false},
                      SpecCase{"ambient too hot", "dev/T,ambient=151", false},
                      SpecCase{"ambient not a number", "dev/T,ambient=warm", false},
                      SpecCase{"sensor past the last", "dev/T,open=5", false},
                      SpecCase{"switch word", "dev/T,silent=yes", false},
                      SpecCase{"unknown key", "dev/T,parity=even", false}, SpecCase{"no value", "dev/T,addr", false}),
    test::RowName{});

TEST(ThermometerSettings, AddressAndBaudAreFixedOnceRunningAndARefusalChangesNothing) {
  ThermometerSettings s;
  std::string error;
  EXPECT_FALSE(setThermometerKeys(s, "ambient=30,addr=3", error));
  EXPECT_EQ(s.address, 1);
  EXPECT_EQ(s.ambientCelsius, 25.0);
  EXPECT_TRUE(setThermometerKeys(s, "ambient=30,open=1", error)) << error;
  EXPECT_EQ(s.ambientCelsius, 30.0);
  EXPECT_EQ(s.openSensor, 1);
}

TEST(ThermometerSettings, TakesALinkOfItsOwnOnly) {
  Options options;
  std::string error;
  EXPECT_FALSE(parseOptions({"--link", "dev/A", "--thermometer", "dev/A,addr=2"}, options, error));
  EXPECT_FALSE(error.empty());
  Options taken;
  ASSERT_TRUE(parseOptions({"--link", "dev/A", "--thermometer", "dev/T,addr=2"}, taken, error)) << error;
  ASSERT_TRUE(taken.thermometer);
  EXPECT_EQ(taken.thermometer->address, 2);
  Options without;
  ASSERT_TRUE(parseOptions({"--link", "dev/A"}, without, error)) << error;
  EXPECT_FALSE(without.thermometer);
}

// Words of the two blocks: tenths as int16 rounded to the nearest, negative as
// two's complement; floats high word first; the open sensor's code in both.
TEST(ThermometerRegisters, CarryTenthsFloatsAndTheOpenCode) {
  const std::vector<double> celsius{24.96, -5.55, 25.0};
  EXPECT_EQ(intRegisterWords(celsius, -1), (std::vector<std::uint16_t>{250, 0xFFC8, 250}));
  EXPECT_EQ(intRegisterWords(celsius, 2), (std::vector<std::uint16_t>{250, 0xFFC8, 0x7FFF}));
  // 25.0f is 0x41C80000; 3276.7f is 0x454CCB33.
  const std::vector<std::uint16_t> floats = floatRegisterWords(celsius, 0);
  ASSERT_EQ(floats.size(), 6u);
  EXPECT_EQ(floats[0], 0x454C);
  EXPECT_EQ(floats[1], 0xCB33);
  EXPECT_EQ(floats[4], 0x41C8);
  EXPECT_EQ(floats[5], 0x0000);
}

// The stuck sensor holds what it read when it stuck, through the ambient's and
// its cell's changes, and follows them again once freed.
TEST(ThermometerBoard, AStuckSensorHoldsItsReading) {
  ThermometerBoard board(ThermometerSettings{}, 2);
  std::string error;
  board.publishRises({1.0, 2.0});
  ASSERT_TRUE(board.setKeys("stuck=0", error)) << error;
  board.publishRises({5.0, 6.0});
  ASSERT_TRUE(board.setKeys("ambient=20", error)) << error;
  EXPECT_EQ(board.readings(), (std::vector<double>{26.0, 26.0, 20.0}));
  ASSERT_TRUE(board.setKeys("stuck=none", error)) << error;
  EXPECT_EQ(board.readings(), (std::vector<double>{25.0, 26.0, 20.0}));
}

// The map a request reads: the int16 block from 0, zeros between, the floats
// from 100, the open sensor in both.
TEST(ThermometerBoard, LaysOutTheInputRegisters) {
  ThermometerSettings settings;
  settings.openSensor = 1;
  ThermometerBoard board(settings, 1);
  board.publishRises({1.5});
  const std::vector<std::uint16_t> words = board.inputRegisters();
  ASSERT_EQ(words.size(), 104u);
  EXPECT_EQ(words[0], 265);
  EXPECT_EQ(words[1], 0x7FFF);
  EXPECT_EQ(words[2], 0);
  EXPECT_EQ(words[99], 0);
  EXPECT_EQ(words[100], 0x41D4);  // 26.5f is 0x41D40000
  EXPECT_EQ(words[101], 0);
  EXPECT_EQ(words[102], 0x454C);
}

}  // namespace
}  // namespace kelvora::loadsim
