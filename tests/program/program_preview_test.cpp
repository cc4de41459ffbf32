/*
 * Checks the timeline that programPreview works out from a program without running it: segments
 * with a level, start and length, whether they cover the whole course, and a text saying why if
 * they do not. Small builders assemble steps and expected segments, so each table row sets a
 * program beside its timeline. One parameterised test compares the two field by field, and a
 * separate test covers programs that would go round without end.
 */
#include "program/program_preview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "program/program_templates.h"
#include "step_builders.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

StepEnd when(StepQuantity quantity, double value, StepAction action = StepAction::Next, std::string target = {}) {
  return atLeast(quantity, value, action, std::move(target));
}

// Fires at or below the figure, the opposite of when(), because a voltage falls during a discharge
// while time, Ah and Wh climb.
StepEnd voltageDown(double volt) { return atMost(StepQuantity::Voltage, volt); }

Step rest(double seconds, std::string label = {}, StepAction action = StepAction::Next, std::string target = {}) {
  return StepMaker(StepKind::Rest)
      .label(std::move(label))
      .end(when(StepQuantity::StepTime, seconds, action, std::move(target)));
}

// The given list replaces the step's ends as a whole; a step with several ends finishes at
// whichever is met first.
Step cc(double amp, std::vector<StepEnd> ends, std::string label = {}) {
  Step step = StepMaker(StepKind::CC, amp).label(std::move(label));
  step.ends = std::move(ends);
  return step;
}

// The figure counts jumps back, not passes: 2 returns run the body three times. With 0, the until
// condition alone decides when to go on.
Step loop(std::string target, double returns, std::optional<StepEnd> until = std::nullopt) {
  Step step = StepMaker(StepKind::Loop, returns).target(std::move(target));
  step.until = std::move(until);
  return step;
}

// A rated capacity of 0 will do as long as no step is given in C; the C-rate case passes 2.
StepProgram program(std::vector<Step> steps, StepLimits limits = {}, double ratedAh = 0) {
  StepProgram p;
  p.ratedAh = ratedAh;
  p.limits = limits;
  p.steps = std::move(steps);
  return p;
}

// With known false, seconds is the longest the step can last as far as the program tells, or 0
// where nothing bounds it.
PreviewSegment seg(std::size_t step, StepKind kind, double level, double start, double seconds, bool known = true) {
  return {.step = step, .kind = kind, .level = level, .startSec = start, .seconds = seconds, .lengthKnown = known};
}

struct PreviewCase {
  const char* name;
  // Called inside the test, so a program is built when its case runs and not when the table is
  // initialised.
  std::function<StepProgram()> program;
  std::vector<PreviewSegment> segments;
  bool complete;
  // Left empty for a complete preview, and compared exactly, so a complete preview must not carry
  // a reason.
  std::string unknownFrom = {};
  friend void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramPreviewCourse : public ::testing::TestWithParam<PreviewCase> {};

// The figures worked by hand: each step's start and length as far as the
// program tells them, and where it stops telling.
TEST_P(ProgramPreviewCourse, GivesTheKnownSegments) {
  const ProgramPreview preview = programPreview(GetParam().program());
  // This has to be an ASSERT: the loop indexes both lists by the preview's size and would read
  // past the expected one if that were shorter.
  ASSERT_EQ(preview.segments.size(), GetParam().segments.size());
  for (std::size_t i = 0; i < preview.segments.size(); ++i) {
    const PreviewSegment& got = preview.segments[i];
    const PreviewSegment& want = GetParam().segments[i];
    EXPECT_EQ(got.step, want.step) << i;
    EXPECT_EQ(got.kind, want.kind) << i;
    // Levels and times are computed, as in 0.5 / 2 × 3600, and starts add up earlier lengths, so
    // they are compared with a tolerance instead of for equality.
    EXPECT_NEAR(got.level, want.level, 1e-9) << i;
    EXPECT_NEAR(got.startSec, want.startSec, 1e-6) << i;
    EXPECT_NEAR(got.seconds, want.seconds, 1e-6) << i;
    EXPECT_EQ(got.lengthKnown, want.lengthKnown) << i;
  }
  EXPECT_EQ(preview.complete, GetParam().complete);
  EXPECT_EQ(preview.unknownFrom, GetParam().unknownFrom);
}

const PreviewCase kCourses[] = {
    {"lengths from time Ah Wh and a pulse",
     [] {
       const Step cp = StepMaker(StepKind::CP, 10).end(when(StepQuantity::StepWh, 5));
       const Step pulse = StepMaker(StepKind::Pulse, 3).seconds(2);
       // Each start is the sum of the lengths before it: 600, then 600 + 900 = 1500, then 1500 +
       // 1800 = 3300.
       return program({rest(600), cc(2, {when(StepQuantity::StepAh, 0.5)}), cp, pulse});
     },
     // 0.5 Ah at 2 A: 900 s; 5 Wh at 10 W: 1800 s.
     {seg(0, StepKind::Rest, 0, 0, 600), seg(1, StepKind::CC, 2, 600, 900), seg(2, StepKind::CP, 10, 1500, 1800),
      seg(3, StepKind::Pulse, 3, 3300, 2)},
     true},
    {"the test's Ah at a known current",
     [] {
       return program({cc(2, {when(StepQuantity::StepAh, 0.5)}), cc(1, {when(StepQuantity::TestAh, 1)})});
     },
     // 0.5 Ah drawn by 900 s; the other 0.5 Ah at 1 A take 1800 s.
     {seg(0, StepKind::CC, 2, 0, 900), seg(1, StepKind::CC, 1, 900, 1800)},
     true},
    {"a C-rate through the rated capacity",
     [] {
       Step step = cc(0.5, {when(StepQuantity::StepAh, 1)});
       step.cRate = true;
       // 0.5 C × 2 Ah is 1 A, so 1 Ah takes 3600 s; the segment's level is in amps, not in C.
       return program({step}, {}, 2);
     },
     {seg(0, StepKind::CC, 1, 0, 3600)},
     true},
    {"a loop goes back its count",
     [] {
       // The first pass and two returns give three segments. The loop step takes no time and gets
       // no segment of its own.
       return program({cc(1, {when(StepQuantity::StepTime, 60)}, "A"), loop("A", 2)});
     },
     {seg(0, StepKind::CC, 1, 0, 60), seg(0, StepKind::CC, 1, 60, 60), seg(0, StepKind::CC, 1, 120, 60)},
     true},
    {"a loop until the test's Ah",
     [] {
       // The condition is tested only when the loop is reached, so the third pass runs its full 72
       // s although 0.05 Ah is passed at 180 s, before its end at 216 s.
       return program({cc(1, {when(StepQuantity::StepAh, 0.02)}, "A"), loop("A", 0, when(StepQuantity::TestAh, 0.05))});
     },
     // 0.02 Ah at 1 A: 72 s; 0.02 and 0.04 Ah go back, 0.06 Ah goes on.
     {seg(0, StepKind::CC, 1, 0, 72), seg(0, StepKind::CC, 1, 72, 72), seg(0, StepKind::CC, 1, 144, 72)},
     true},
    {"an inner loop counts anew each time it is reached",
     [] {
       // The course is A B B, then A B B again after the outer return. If the inner count were not
       // reset, the second round would hold a single B and the course would end at 80 s instead of
       // 100 s.
       return program({rest(10, "A"), rest(20, "B"), loop("B", 1), loop("A", 1)});
     },
     {seg(0, StepKind::Rest, 0, 0, 10), seg(1, StepKind::Rest, 0, 10, 20), seg(1, StepKind::Rest, 0, 30, 20),
      seg(0, StepKind::Rest, 0, 50, 10), seg(1, StepKind::Rest, 0, 60, 20), seg(1, StepKind::Rest, 0, 80, 20)},
     true},
    {"goto and stop",
     [] {
       // The jump passes over step index 1, so its voltage end does not make the course unknown.
       // The stop then keeps the last rest out, and the preview still counts as complete.
       return program({rest(10, "A", StepAction::Goto, "C"), cc(1, {voltageDown(3)}),
                       cc(2, {when(StepQuantity::StepTime, 20, StepAction::Stop)}, "C"), rest(5)});
     },
     {seg(0, StepKind::Rest, 0, 0, 10), seg(2, StepKind::CC, 2, 10, 20)},
     true},
    {"the longest time ends the test",
     [] {
       // The limit cuts the first rest from 600 s to 100 s and the second never starts; an end by
       // a limit is a known end.
       return program({rest(600), rest(10)}, {.longestSec = 100});
     },
     {seg(0, StepKind::Rest, 0, 0, 100)},
     true},
    {"the most Ah ends the test",
     [] {
       // 0.5 Ah at 2 A is reached after 900 s, well before the step's own 3600 s.
       return program({cc(2, {when(StepQuantity::StepTime, 3600)}), rest(10)}, {.mostAh = 0.5});
     },
     {seg(0, StepKind::CC, 2, 0, 900)},
     true},
    {"a voltage end stops the knowledge",
     [] {
       // The voltage may end the step at any moment up to 60 s, so 60 is only an upper bound and
       // the rest after it has no known start.
       return program({rest(30), cc(1, {voltageDown(3), when(StepQuantity::StepTime, 60)}), rest(10)});
     },
     {seg(0, StepKind::Rest, 0, 0, 30), seg(1, StepKind::CC, 1, 30, 60, false)},
     false,
     "ステップ 2 は電圧で終わるため、ここから先はわかりません"},
    {"Ah of an unknown current",
     [] { return program({StepMaker(StepKind::CR, 5).label("R").end(when(StepQuantity::StepAh, 1))}); },
     {seg(0, StepKind::CR, 5, 0, 0, false)},
     false,
     "ステップ 1 (R) はステップ容量で終わるため、ここから先はわかりません"},
    {"a rest that Ah never ends",
     [] { return program({StepMaker(StepKind::Rest).end(when(StepQuantity::StepAh, 1))}); },
     {seg(0, StepKind::Rest, 0, 0, 0, false)},
     false,
     "ステップ 1 は終わりません"},
    {"a loop until the voltage",
     [] {
       // The rest itself is known in full; the course breaks off at the loop, because the program
       // cannot tell whether the voltage lets it go back or on.
       return program({rest(10, "A"), loop("A", 0, voltageDown(3))});
     },
     {seg(0, StepKind::Rest, 0, 0, 10)},
     false,
     "ステップ 2 は電圧の条件で終わるため、ここから先はわかりません"},
    {"the pulse map's first point",
     [] { return templateProgram(ProgramTemplate::PulseMap, {}); },
     // A rest of 600 s, a 1 A pulse of 10 s, a rest of 60 s, then 0.4 A for at most 0.2 Ah (1800 s).
     {seg(0, StepKind::Rest, 0, 0, 600), seg(1, StepKind::Pulse, 1, 600, 10), seg(2, StepKind::Rest, 0, 610, 60),
      seg(3, StepKind::CC, 0.4, 670, 1800, false)},
     false,
     "ステップ 4 (discharge) は電圧で終わるため、ここから先はわかりません"},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramPreviewCourse, ::testing::ValuesIn(kCourses), RowName());

// A program that goes round for ever is previewed up to a bound, and says so.
TEST(ProgramPreview, StopsAProgramThatGoesRoundForEver) {
  const ProgramPreview endless = programPreview(program({rest(10, "A", StepAction::Goto, "A")}));
  // Each round adds one 10 s segment, so the count reaches the bound exactly.
  EXPECT_EQ(endless.segments.size(), kPreviewMostSegments);
  EXPECT_FALSE(endless.complete);
  EXPECT_EQ(endless.unknownFrom, "ここから先は長いため、省きます");
  const ProgramPreview toItself =
      programPreview(program({StepMaker(StepKind::Loop).label("L").target("L").until(when(StepQuantity::TestAh, 1))}));
  // A loop that targets itself adds no segments, so a bound on segments alone would not stop it.
  // No current flows either, so the test's Ah stay at 0 and never reach 1; that the call returns
  // at all is part of the check.
  EXPECT_TRUE(toItself.segments.empty());
  EXPECT_FALSE(toItself.complete);
}

}  // namespace
}  // namespace kelvora::test
