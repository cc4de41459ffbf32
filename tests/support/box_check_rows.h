#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"

namespace kelvora::test {

// The settings dialog's checks of a box the operator leaves, one row a case:
// the box, what was typed there, what the box shows afterwards, and the dialog's
// state that bounds it. The core tests run each row through the check functions,
// the ui tests through the real dialog.
struct BoxCheckRow {
  const char* name;
  const char* box;  // the dialog's text box; txtAddress0 to txtAddress3 by channel
  const char* typed;
  const char* shown;
  std::int16_t model = 1;     // 0 "3710A", 1 "3711A"
  std::int16_t testMode = 1;  // 1 CC, 3 CR
  double maxAmp = 30;         // the max-current setting, bound of a CC setpoint
  std::array<std::int16_t, kChannelCount> addresses{1, 2, 3, 4};
};

inline constexpr BoxCheckRow kBoxCheckRows[] = {
    {"MaxAmpLetters", "txtMaxAmp", "abc", "0.000"},
    {"MaxAmpAbove", "txtMaxAmp", "31", "30.000"},
    {"MaxAmpRounds", "txtMaxAmp", "12.3456", "12.346"},
    {"MaxAmpNegative", "txtMaxAmp", "-5", "0.000"},
    {"MaxAmpMinusZero", "txtMaxAmp", "-0", "0.000"},
    {"MaxAmpHuge", "txtMaxAmp", "1e400", "30.000"},
    {"MaxPower3710A", "txtMaxPower", "200", "150.0", 0},
    {"MaxPower3710ARoundsUp", "txtMaxPower", "99.95", "100.0", 0},
    {"MaxPower3711A", "txtMaxPower", "200", "200.0", 1},
    {"MaxPower3711AAbove", "txtMaxPower", "400", "300.0", 1},
    {"CcSetpoint", "txtTestData", "25", "25.000"},
    {"CcAboveMaxAmp", "txtTestData", "31", "30.000"},
    {"CcAboveSmallMaxAmp", "txtTestData", "25", "10.000", 1, 1, 10},
    {"CrAbove", "txtTestData", "600", "500.00", 1, 3},
    {"CrPattern", "txtTestData", "12.5", "12.50", 1, 3},
    {"EndVoltAbove", "txtEndVolt", "400", "360.000"},
    {"EndVoltLetters", "txtEndVolt", "volts", "0.000"},
    {"SampleTimeZero", "txtSampleTime", "0", "1"},
    {"SampleTimeHalf", "txtSampleTime", "1.5", "2"},
    {"SampleTimeAbove", "txtSampleTime", "5000", "3600"},
    {"ComTimeZero", "txtComTime", "0", "1"},
    {"ComTimeAbove", "txtComTime", "70000", "65535"},
    {"ComTimeInRange", "txtComTime", "40000", "40000"},
    {"ComPortZero", "txtComPort", "0", "1"},
    {"ComPortAbove", "txtComPort", "17", "16"},
    {"ComPortHalfDown", "txtComPort", "2.5", "2"},
    {"ComPortHalfUp", "txtComPort", "3.5", "4"},
    {"ComPortHuge", "txtComPort", "1e300", "16"},
    {"ComPortManyDigits", "txtComPort", "99999999999999999999", "16"},
    {"AddressRaisedPastOthers", "txtAddress3", "5", "8", 1, 1, 30, {5, 6, 7, 9}},
    {"AddressRaiseReaching254IsZero", "txtAddress1", "253", "0", 1, 1, 30, {253, 9, 1, 2}},
    {"AddressZeroRaisedPastOthers", "txtAddress1", "253", "2", 1, 1, 30, {253, 9, 0, 1}},
    {"AddressTopWithoutTwin", "txtAddress1", "254", "254"},
    {"AddressLeadingZero", "txtAddress1", "07", "7", 1, 1, 30, {7, 2, 3, 4}},
    {"AddressAbove", "txtAddress1", "300", "254", 1, 1, 30, {254, 2, 3, 4}},
    {"AddressHalfToEven", "txtAddress1", "2.5", "2", 1, 1, 30, {2, 9, 3, 4}},
    {"AddressNegativeFraction", "txtAddress1", "-0.4", "0"},
    {"AddressHugeNegative", "txtAddress1", "-1e300", "0"},
    // Typed in full-width (全角) mode: each box reads the plain forms.
    {"MaxAmpFullWidth", "txtMaxAmp", "１２．３４５６", "12.346"},
    {"MaxAmpFullWidthNegative", "txtMaxAmp", "－５", "0.000"},
    {"MaxPowerFullWidthAbove", "txtMaxPower", "２００", "150.0", 0},
    {"CcFullWidth", "txtTestData", "２５", "25.000"},
    {"CrFullWidthMixed", "txtTestData", "１2.５", "12.50", 1, 3},
    {"EndVoltFullWidth", "txtEndVolt", "１１．５", "11.500"},
    {"EndVoltFullWidthBlanks", "txtEndVolt", "\u3000１１．５\u3000", "11.500"},
    {"EndVoltFullWidthExponent", "txtEndVolt", "１．１５Ｅ１", "11.500"},
    {"SampleTimeFullWidthHalf", "txtSampleTime", "１．５", "2"},
    {"ComTimeFullWidth", "txtComTime", "２５０", "250"},
    {"ComPortFullWidthHalfUp", "txtComPort", "３．５", "4"},
    {"AddressFullWidth", "txtAddress1", "１２", "12"},
    {"AddressFullWidthRaisedPastOthers", "txtAddress3", "５", "8", 1, 1, 30, {5, 6, 7, 9}},
};

}  // namespace kelvora::test
