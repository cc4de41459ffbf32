// The units of the frames, written out: a change here changes every frame sent
// and every reading taken.
#include "device/device_units.h"

#include <gtest/gtest.h>

#include "core/load_tables.h"
#include "support/case_names.h"

namespace kelvora {
namespace {

struct UnitCase {
  const char* name;
  const DeviceUnit& unit;
  std::int32_t perUnit;
  double value;       // a value with as many decimals as the unit keeps
  std::int32_t word;  // that value in device units
};

class DeviceUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(DeviceUnits, TakeAValueToItsWordAndBackUnchanged) {
  const UnitCase& c = GetParam();
  EXPECT_EQ(c.unit.perUnit, c.perUnit);
  EXPECT_EQ(toDeviceWord(c.value, c.unit), c.word);
  EXPECT_EQ(fromDevice(c.word, c.unit), c.value);
}

INSTANTIATE_TEST_SUITE_P(Quantities, DeviceUnits,
                         ::testing::Values(UnitCase{"CurrentInMilliamps", kCurrentUnit, 1000, 12.345, 12345},
                                           UnitCase{"VoltageInMillivolts", kVoltageUnit, 1000, 10.501, 10501},
                                           UnitCase{"PowerInDeciwatts", kPowerUnit, 10, 299.9, 2999},
                                           UnitCase{"ResistanceInCentiohms", kResistanceUnit, 100, 0.07, 7}),
                         test::RowName());

TEST(DeviceUnits, EachModesSetpointHasTheUnitOfItsQuantity) {
  EXPECT_EQ(setpointUnit(kModeCC), &kCurrentUnit);
  EXPECT_EQ(setpointUnit(kModeCP), &kPowerUnit);
  EXPECT_EQ(setpointUnit(kModeCR), &kResistanceUnit);
  for (long mode : {long{kModeNone}, 4L, -1L}) EXPECT_EQ(setpointUnit(mode), nullptr) << mode;
}

}  // namespace
}  // namespace kelvora
