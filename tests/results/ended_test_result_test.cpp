// An ended lead-acid test's capacity at 25 °C and the grade it gives, from the
// meter's Ah and the length of its sample lines.
#include "results/ended_test_result.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "results/sample_files.h"

namespace kelvora::test {
namespace {

// CH1's test of an hour that drew 2 Ah (2 A, the 1-hour rate of its rated
// 2 Ah) at 35 °C: λ 0.01, C25 = 2 / (1 + 0.01 × 10) = 1.818 Ah, short of its
// 95 % pass line (1.9 Ah) that the measured 2 Ah reaches.
class LeadAcidResult : public ::testing::Test {
 protected:
  LeadAcidResult() {
    state.Run[kCh1].FileName = "cell";
    TestOptions& o = state.Options[kCh1];
    o.RatedAh = 2;
    o.PassPercent = 95;
    o.LeadAcid = true;
    runs.sampleFileStarted(kCh1, "cell");
    runs.sampleLineWritten(kCh1, first);
    runs.sampleLineWritten(kCh1, dataLine("2024/05/01", "10:30:00", "0:30:00", "12.000", "2.000"));
    runs.sampleLineWritten(kCh1, dataLine("2024/05/01", "11:00:00", "1:00:00", "11.000", "2.000"));
  }
  std::optional<TestResult> ended(std::optional<double> celsius) {
    return endedTestResult(state, kCh1, runs, 2, 23, first, celsius);
  }

  const std::string first = dataLine("2024/05/01", "10:00:00", "0", "12.600", "2.000");
  State state;
  LiveRuns runs;
};

TEST_F(LeadAcidResult, KeepsItsCapacityAt25AndGradesOnItWhereChosen) {
  state.Options[kCh1].GradeOnC25 = true;
  const std::optional<TestResult> r = ended(35);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->at25);
  EXPECT_DOUBLE_EQ(r->at25->lambda, 0.01);
  EXPECT_NEAR(r->at25->ah, 1.81818, 0.000005);
  EXPECT_EQ(r->at25->celsius, 35);
  EXPECT_TRUE(r->gradedOnC25);
  EXPECT_EQ(r->grade, Grade::Fail);
}

TEST_F(LeadAcidResult, IsGradedOnTheMeasuredCapacityOtherwise) {
  const std::optional<TestResult> onMeasured = ended(35);
  ASSERT_TRUE(onMeasured && onMeasured->at25);
  EXPECT_FALSE(onMeasured->gradedOnC25);
  EXPECT_EQ(onMeasured->grade, Grade::Pass);

  // No temperature, or a cell that is not lead-acid: no C25, and the grade on the measured.
  state.Options[kCh1].GradeOnC25 = true;
  const std::optional<TestResult> noTemperature = ended(std::nullopt);
  ASSERT_TRUE(noTemperature);
  EXPECT_FALSE(noTemperature->at25);
  EXPECT_EQ(noTemperature->grade, Grade::Pass);
  state.Options[kCh1].LeadAcid = false;
  const std::optional<TestResult> other = ended(35);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->at25);
  EXPECT_EQ(other->grade, Grade::Pass);
}

}  // namespace
}  // namespace kelvora::test
