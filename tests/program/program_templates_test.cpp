#include "program/program_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program_checks.h"
#include "program/program_preview.h"
#include "step_builders.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

struct TemplateCase {
  const char* name;
  ProgramTemplate kind;
  friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramTemplates : public ::testing::TestWithParam<TemplateCase> {};

// Every template at its figures runs on a 3710A channel at its limits, read
// as often as the settings dialog lets it, and on one read every 5 s.
TEST_P(ProgramTemplates, PassTheChecksOfA3710AChannel) {
  const StepProgram program = templateProgram(GetParam().kind, {});
  ChannelSetting setting;
  setting.UseModel = 0;
  setting.MaxAmp = kModels[0].maxAmp;
  setting.MaxPower = kModels[0].maxPower;
  for (const std::int32_t pollMs : {1, 500, 5000})
    EXPECT_EQ(programRefusals(program, channelCapacity(setting, pollMs)), std::vector<std::string>{}) << pollMs;
  EXPECT_FALSE(program.name.empty());
  EXPECT_EQ(program.ratedAh, 2);
}

const TemplateCase kTemplates[] = {
    {"constant current", ProgramTemplate::ConstantCurrent},
    {"constant power", ProgramTemplate::ConstantPower},
    {"falling current", ProgramTemplate::FallingCurrent},
    {"rest and recover", ProgramTemplate::RestRecover},
    {"pulse map", ProgramTemplate::PulseMap},
};

INSTANTIATE_TEST_SUITE_P(Templates, ProgramTemplates, ::testing::ValuesIn(kTemplates), RowName());

// The figures given reach the steps: the currents of the three stages fall by
// halves, each stage to the end voltage.
TEST(ProgramTemplates, FallingStagesHalveTheCurrentToTheEndVoltage) {
  const StepProgram program = templateProgram(ProgramTemplate::FallingCurrent, {.amp = 8, .endVolt = 10.5});
  ASSERT_EQ(program.steps.size(), 3u);
  const double currents[] = {8, 4, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(program.steps[i].kind, StepKind::CC);
    EXPECT_EQ(program.steps[i].value, currents[i]);
    ASSERT_EQ(program.steps[i].ends.size(), 1u);
    EXPECT_EQ(program.steps[i].ends[0], atMost(StepQuantity::Voltage, 10.5));
  }
}

// The pulse map's course: a rest, the pulse and a rest, then a tenth of the
// rated capacity, over again until the end voltage stops it.
TEST(ProgramTemplates, PulseMapGoesRoundEveryTenthOfTheRatedCapacity) {
  const StepProgram program = templateProgram(ProgramTemplate::PulseMap,
                                              {.ratedAh = 5, .amp = 1, .endVolt = 2.8, .pulseAmp = 3, .pulseSec = 2});
  ASSERT_EQ(program.steps.size(), 5u);
  EXPECT_EQ(program.steps[1].kind, StepKind::Pulse);
  EXPECT_EQ(program.steps[1].value, 3);
  EXPECT_EQ(program.steps[1].seconds, 2);
  const Step& discharge = program.steps[3];
  EXPECT_EQ(discharge.value, 1);
  ASSERT_EQ(discharge.ends.size(), 2u);
  EXPECT_EQ(discharge.ends[0].quantity, StepQuantity::StepAh);
  EXPECT_NEAR(discharge.ends[0].value, 0.5, 1e-12);
  EXPECT_EQ(discharge.ends[1].value, 2.8);
  EXPECT_EQ(discharge.ends[1].action, StepAction::Stop);
  const Step& back = program.steps[4];
  EXPECT_EQ(back.kind, StepKind::Loop);
  EXPECT_EQ(back.target, program.steps[0].label);
}

// The rest and recover template discharges three times with a rest between.
TEST(ProgramTemplates, RestAndRecoverDischargesThreeTimes) {
  StepProgram program = templateProgram(ProgramTemplate::RestRecover, {.restSec = 900});
  // With its voltage end made a time end, the preview shows the course.
  program.steps[0].ends = {atLeast(StepQuantity::StepTime, 100)};
  const ProgramPreview preview = programPreview(program);
  ASSERT_TRUE(preview.complete) << preview.unknownFrom;
  std::vector<double> starts;
  for (const PreviewSegment& segment : preview.segments) starts.push_back(segment.startSec);
  EXPECT_EQ(starts, (std::vector<double>{0, 100, 1000, 1100, 2000, 2100}));
}

}  // namespace
}  // namespace kelvora::test
