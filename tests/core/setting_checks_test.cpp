#include "core/setting_checks.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/load_tables.h"
#include "core/numbers.h"
#include "support/box_check_rows.h"
#include "support/case_names.h"

namespace kelvora {
namespace {

// Each row through the check of its box, with the other boxes' texts as the
// dialog would hold them.
std::string checkedText(const test::BoxCheckRow& row) {
  const std::string box = row.box;
  if (box == "txtMaxAmp") return maxAmpChecked(row.typed);
  if (box == "txtMaxPower") return maxPowerChecked(row.typed, modelAt(row.model)->maxPower);
  if (box == "txtTestData" && row.testMode == kModeCR) return crSetpointChecked(row.typed);
  if (box == "txtTestData") return ccSetpointChecked(row.typed, formatNumber(row.maxAmp, Pattern::Fixed3));
  if (box == "txtEndVolt") return endVoltChecked(row.typed);
  if (box == "txtSampleTime") return sampleTimeChecked(row.typed);
  if (box == "txtComTime") return comTimeChecked(row.typed);
  if (box == "txtComPort") return comPortChecked(row.typed);
  if (box.rfind("txtAddress", 0) == 0) {
    const Channel typedInto{box.back() - '0'};
    PerChannel<std::string> texts;
    for (Channel ch : kChannels) texts[ch] = formatShortDecimal(row.addresses[ch.index()]);
    texts[typedInto] = row.typed;
    return addressChecked(addressMadeUnique(texts, typedInto));
  }
  ADD_FAILURE() << "no check for " << box;
  return {};
}

class BoxCheck : public ::testing::TestWithParam<test::BoxCheckRow> {};

TEST_P(BoxCheck, LimitsAndRewritesInItsPattern) { EXPECT_EQ(checkedText(GetParam()), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Boxes, BoxCheck, ::testing::ValuesIn(test::kBoxCheckRows), test::RowName());

struct UniqueCase {
  const char* name;
  PerChannel<std::string> texts;
  int box;
  const char* result;
};

class AddressUniqueness : public ::testing::TestWithParam<UniqueCase> {};

TEST_P(AddressUniqueness, RaisesADuplicateTextPastTheOtherBoxes) {
  EXPECT_EQ(addressMadeUnique(GetParam().texts, Channel{GetParam().box}), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Boxes, AddressUniqueness,
                         ::testing::Values(UniqueCase{"CountsUpPastTheOthers", {"5", "6", "7", "5"}, 3, "8"},
                                           UniqueCase{"WrapsToZeroThenPastTheZeros", {"253", "253", "0", "0"}, 1, "1"},
                                           UniqueCase{"NoOther254", {"0", "254", "0", "0"}, 1, "254"},
                                           UniqueCase{"ComparedAsText", {"7", "07", "0", "0"}, 1, "07"},
                                           UniqueCase{"AboveTheRangeWithoutTwin", {"254", "300", "0", "0"}, 1, "300"},
                                           UniqueCase{"FractionWithoutTwin", {"2", "2.5", "0", "0"}, 1, "2.5"},
                                           UniqueCase{"RaiseTo253ThenWraps", {"252", "252", "253", "0"}, 1, "1"},
                                           UniqueCase{"FractionRaisedByOne", {"4", "4.5", "0", "4.5"}, 1, "5.5"},
                                           UniqueCase{"FullWidthTwin", {"5", "５", "0", "0"}, 1, "6"},
                                           UniqueCase{"FullWidthWithoutTwin", {"5", "　７", "0", "0"}, 1, " 7"}),
                         test::RowName());

TEST(AddressUniqueness, ANumberARaiseCannotChangeEndsTheRule) {
  const std::string huge = formatShortDecimal(-1e300);
  EXPECT_EQ(addressMadeUnique({huge, huge, "0", "0"}, Channel{1}), huge);
}

}  // namespace
}  // namespace kelvora
