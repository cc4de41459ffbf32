#include "core/setting_checks.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/numbers.h"

namespace kelvora {
namespace {

using Check = std::string (*)(std::string_view);

struct CheckCase {
  const char* name;
  Check check;
  const char* text;
  const char* written;
  friend std::ostream& operator<<(std::ostream& os, const CheckCase& c) {
    return os << c.name << "(\"" << c.text << "\")";
  }
};

class BoxCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BoxCheck, LimitsAndRewritesInItsPattern) {
  EXPECT_EQ(GetParam().check(GetParam().text), GetParam().written);
}

std::string power3710(std::string_view t) { return maxPowerChecked(t, 150); }
std::string ccUnder30(std::string_view t) { return ccSetpointChecked(t, "30.000"); }
std::string ccUnder10(std::string_view t) { return ccSetpointChecked(t, "10"); }

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxCheck,
    ::testing::Values(
        CheckCase{"maxAmp", maxAmpChecked, "abc", "0.000"}, CheckCase{"maxAmp", maxAmpChecked, "31", "30.000"},
        CheckCase{"maxAmp", maxAmpChecked, "12.3456", "12.346"}, CheckCase{"maxAmp", maxAmpChecked, "-5", "0.000"},
        CheckCase{"maxAmp", maxAmpChecked, "-0", "0.000"}, CheckCase{"maxAmp", maxAmpChecked, "1e400", "30.000"},
        CheckCase{"maxPower", power3710, "200", "150.0"},
        CheckCase{"maxPower", power3710, "99.95", "100.0"}, CheckCase{"cc", ccUnder30, "25", "25.000"},
        CheckCase{"cc", ccUnder10, "25", "10.000"}, CheckCase{"cr", crSetpointChecked, "600", "500.00"},
        CheckCase{"cr", crSetpointChecked, "12.5", "12.50"}, CheckCase{"endVolt", endVoltChecked, "400", "360.000"},
        CheckCase{"endVolt", endVoltChecked, "volts", "0.000"},
        CheckCase{"sampleTime", sampleTimeChecked, "0", "1"},
        CheckCase{"sampleTime", sampleTimeChecked, "1.5", "2"},
        CheckCase{"sampleTime", sampleTimeChecked, "5000", "3600"},
        CheckCase{"comTime", comTimeChecked, "0", "1"}, CheckCase{"comTime", comTimeChecked, "70000", "65535"},
        CheckCase{"comTime", comTimeChecked, "40000", "40000"}, CheckCase{"comPort", comPortChecked, "0", "1"},
        CheckCase{"comPort", comPortChecked, "17", "16"}, CheckCase{"comPort", comPortChecked, "2.5", "2"},
        CheckCase{"comPort", comPortChecked, "3.5", "4"}, CheckCase{"comPort", comPortChecked, "1e300", "16"},
        CheckCase{"address", addressChecked, "07", "7"}, CheckCase{"address", addressChecked, "300", "254"},
        CheckCase{"address", addressChecked, "2.5", "2"}, CheckCase{"address", addressChecked, "-0.4", "0"},
        CheckCase{"address", addressChecked, "-1e300", "0"}));

struct UniqueCase {
  std::array<std::string, kChannelCount> texts;
  int box;
  const char* result;
};

class AddressUniqueness : public ::testing::TestWithParam<UniqueCase> {};

TEST_P(AddressUniqueness, RaisesADuplicateTextPastTheOtherBoxes) {
  EXPECT_EQ(addressMadeUnique(GetParam().texts, GetParam().box), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AddressUniqueness,
    ::testing::Values(UniqueCase{{"5", "6", "7", "5"}, 3, "8"},       // counts up past 6 and 7
                      UniqueCase{{"253", "253", "0", "0"}, 1, "1"},   // 253 wraps to 0, then past the zeros
                      UniqueCase{{"0", "254", "0", "0"}, 1, "254"},   // no other 254
                      UniqueCase{{"7", "07", "0", "0"}, 1, "07"},     // compared as text
                      UniqueCase{{"254", "300", "0", "0"}, 1, "300"},
                      UniqueCase{{"2", "2.5", "0", "0"}, 1, "2.5"},
                      UniqueCase{{"252", "252", "253", "0"}, 1, "1"},
                      UniqueCase{{"4", "4.5", "0", "4.5"}, 1, "5.5"}));

TEST(AddressUniqueness, ANumberARaiseCannotChangeEndsTheRule) {
  const std::string huge = formatShortDecimal(-1e300);
  EXPECT_EQ(addressMadeUnique({huge, huge, "0", "0"}, 1), huge);
}

}  // namespace
}  // namespace kelvora
