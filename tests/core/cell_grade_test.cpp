#include "core/cell_grade.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace kelvora {
namespace {

ResistanceFigures measured(std::initializer_list<double> milliohms) {
  ResistanceFigures r;
  for (double m : milliohms) r.add(m);
  return r;
}

struct GradeCase {
  const char* name;
  TestOptions options;
  double capacityAh;
  ResistanceFigures resistance;
  Grade expected;
};

TestOptions criteria(double rated, double pass, double limit) {
  TestOptions o;
  o.RatedAh = rated;
  o.PassPercent = pass;
  o.ResistanceLimitMilliohm = limit;
  return o;
}

class Grades : public ::testing::TestWithParam<GradeCase> {};

TEST_P(Grades, FollowTheCriteriaSet) {
  const GradeCase& c = GetParam();
  EXPECT_EQ(gradeOf(c.options, c.capacityAh, c.resistance), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Grades,
    ::testing::Values(GradeCase{"NoCriteria", TestOptions{}, 2.0, measured({40}), Grade::None},
                      GradeCase{"RatedOnlyWithoutThreshold", criteria(2.6, 0, 0), 2.6, {}, Grade::None},
                      GradeCase{"CapacityAtThreshold", criteria(2.0, 80, 0), 1.6, {}, Grade::Pass},
                      GradeCase{"CapacityJustUnder", criteria(2.0, 80, 0), 1.5999, {}, Grade::Fail},
                      GradeCase{"MeanResistanceAtLimit", criteria(0, 0, 50), 0, measured({40, 60}), Grade::Pass},
                      GradeCase{"MeanResistanceOver", criteria(0, 0, 50), 0, measured({50, 52}), Grade::Fail},
                      GradeCase{"LimitWithoutMeasurement", criteria(0, 0, 50), 0, {}, Grade::Fail},
                      GradeCase{"BothMet", criteria(2.0, 80, 50), 1.9, measured({45}), Grade::Pass},
                      GradeCase{"CapacityMetResistanceNot", criteria(2.0, 80, 50), 1.9, measured({55}), Grade::Fail}),
    test::RowName{});

TEST(GradeTexts, AreTheCertificatesWords) {
  EXPECT_EQ(gradeText(Grade::Pass), "合格");
  EXPECT_EQ(gradeText(Grade::Fail), "不合格");
  EXPECT_EQ(gradeText(Grade::None), "");
  EXPECT_EQ(endReasonText(EndReason::Capacity), "容量到達");
  EXPECT_EQ(endReasonText(EndReason::None), "");
}

}  // namespace
}  // namespace kelvora
