#include "discharge/discharge_clock.h"

#include <gtest/gtest.h>

#include "discharge/elapsed_format.h"
#include "support/case_names.h"
#include "support/com_code_print.h"
#include "support/discharge_rig.h"

namespace kelvora::test {
namespace {

using Texts = std::vector<std::string>;

struct FormatCase {
  const char* name;
  std::int32_t seconds;
  const char* text;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.text; }

class ElapsedFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ElapsedFormat, WritesHoursWithoutLimitThenTwoDigitMinutesAndSeconds) {
  EXPECT_EQ(fncElapsed_Format(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, ElapsedFormat,
                         ::testing::Values(FormatCase{"Zero", 0, "0:00:00"}, FormatCase{"Seconds", 59, "0:00:59"},
                                           FormatCase{"LastSecondOfTheHour", 3599, "0:59:59"},
                                           FormatCase{"OneHour", 3600, "1:00:00"},
                                           FormatCase{"HoursMinutesSeconds", 3725, "1:02:05"},
                                           FormatCase{"HundredHours", 360000, "100:00:00"}),
                         test::RowName());

// The rig starts at 10:00:05.250 UTC; the clock ticks at steady 500, 1000, ...
// so the first tick sees second 5 and every later second is seen twice.
class ClockRun : public ::testing::Test {
 protected:
  // Starts the test; the load's first reading since comes right after.
  // Channels by index, CH1 at 0.
  void startChannel(int index, double endVolt = 0, double pvVolt = 0) {
    const Channel channel{index};
    rig.readyChannel(channel, "ch" + std::to_string(channel.number()));
    rig.state.Setting[channel].EndVolt = endVolt;
    rig.control.subTest_Start(channel);
    rig.reading(channel, pvVolt);
  }
  bool testing(int index) const { return isTrue(rig.state.Run[Channel{index}].Testing); }

  DischargeRig rig;
};

struct CountCase {
  const char* name;
  const char* markerAtStart;
  std::int32_t seconds;
  const char* text;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class ElapsedCount : public ClockRun, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ElapsedCount, CountsEverySecondTheMarkerChangesTo) {
  const CountCase& c = GetParam();
  rig.state.Comm.SampleTime = 3600;
  rig.markers.texts[Channel{0}] = c.markerAtStart;
  startChannel(0);
  rig.clock.start();
  rig.time.runUntil(500 + 3724 * 1000);  // the tick that sees 1:02:04 after second 5

  EXPECT_EQ(rig.state.Run[Channel{0}].ElapsedSec, c.seconds);
  EXPECT_EQ(rig.state.Run[Channel{0}].ElapsedText, c.text);
  EXPECT_EQ(rig.markers.texts[Channel{0}], "9");
  EXPECT_EQ(rig.markers.texts[Channel{1}], "0");  // idle channels are not clocked at all
  EXPECT_EQ(rig.state.Run[Channel{1}].ElapsedSec, 0);
}

INSTANTIATE_TEST_SUITE_P(Markers, ElapsedCount,
                         ::testing::Values(CountCase{"MarkerOnAnotherSecond", "0", 3725, "1:02:05"},
                                           // The marker already shows second 5: the first count comes with second 6.
                                           CountCase{"MarkerAlreadyOnTheCurrentSecond", "5", 3724, "1:02:04"}),
                         test::RowName());

struct GapCase {
  const char* name;
  std::int64_t gapMs;
  std::int64_t runUntilMs;
  std::int32_t seconds;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class TickGap : public ClockRun, public ::testing::WithParamInterface<GapCase> {};

TEST_P(TickGap, SecondsTheTicksDoNotSeeAreNotCounted) {
  const GapCase& c = GetParam();
  startChannel(0);
  rig.clock.start();
  // After the tick at 2000 (second 7) a handler holds the thread for the gap.
  if (c.gapMs > 0) rig.time.at(2100, [&] { rig.time.spend(c.gapMs); });
  rig.time.runUntil(c.runUntilMs);
  EXPECT_EQ(rig.state.Run[Channel{0}].ElapsedSec, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Gaps, TickGap,
                         ::testing::Values(GapCase{"None", 0, 5000, 6},  // seconds 5 to 10
                                           GapCase{"TwoSecondsMissesSecond8", 2000, 5000, 5},
                                           // Back on second 7 a minute later: the same text, no count.
                                           GapCase{"OneMinuteCountsNothing", 60000, 63000, 4}),
                         test::RowName());

struct SampleCase {
  const char* name;
  std::int64_t utcStartMs;
  std::int16_t sampleTime;
  std::int64_t endAtMs;
  Texts times;
};
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SampleTrigger : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTrigger, WritesLinesOnMultiplesOfThePeriodPlusStartAndEnd) {
  const SampleCase& c = GetParam();
  DischargeRig rig(c.utcStartMs);
  rig.state.Comm.SampleTime = c.sampleTime;
  rig.readyChannel(Channel{0}, "samples");
  rig.control.subTest_Start(Channel{0});
  rig.clock.start();
  rig.time.runUntil(c.endAtMs);
  rig.control.subTest_End(Channel{0});
  EXPECT_EQ(rig.csvColumn(Channel{0}, 1), c.times);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, SampleTrigger,
    ::testing::Values(
        SampleCase{"Ten",
                   VirtualTime::utcMs(2026, 12, 22, 10, 0, 3, 250),
                   10,
                   32000,
                   {"10:00:03", "10:00:10", "10:00:20", "10:00:30", "10:00:35"}},
        // The second of the day restarts at midnight: 23:59:54 to 00:00:00 is 6 s.
        SampleCase{"SevenAcrossMidnight",
                   VirtualTime::utcMs(2026, 12, 31, 23, 59, 30, 250),
                   7,
                   60000,
                   {"23:59:30", "23:59:33", "23:59:40", "23:59:47", "23:59:54", "00:00:00", "00:00:07", "00:00:14",
                    "00:00:21", "00:00:28", "00:00:30"}},
        // A period never set (0) or out of range acts as 1 s; the end falls into the last sample's second.
        SampleCase{"ZeroActsAsOne",
                   VirtualTime::utcMs(2026, 12, 22, 10, 0, 3, 250),
                   0,
                   3000,
                   {"10:00:03", "10:00:04", "10:00:05", "10:00:06"}},
        SampleCase{"NegativeActsAsOne",
                   VirtualTime::utcMs(2026, 12, 22, 10, 0, 3, 250),
                   -5,
                   3000,
                   {"10:00:03", "10:00:04", "10:00:05", "10:00:06"}}),
    test::RowName());

TEST_F(ClockRun, ASampleCarriesTheCountOfItsOwnTick) {
  startChannel(0);  // 10:00:05.250, the start line carries "0"
  rig.clock.start();
  rig.time.runUntil(3000);  // ticks on seconds 5, 6, 6, 7, 7, 8
  EXPECT_EQ(rig.csvColumn(Channel{0}, 2), (Texts{"0", "0:00:02", "0:00:03", "0:00:04"}));
}

// Only the load's own reading ends a test: one taken since the test began, while
// the channel has no communication error. A dead line (no reply yet, 0 V; or a
// reading older than the test) is no end voltage.
struct VoltCase {
  const char* name;
  double endVolt;
  double pvVolt;
  enum Reading { SinceTheStart, BeforeTheStart, None } reading;
  ComCode comError;
  bool ends;
  bool inRest = false;  // a program's rest step, the load off
};
void PrintTo(const VoltCase& c, std::ostream* os) { *os << c.name; }

class EndVoltage : public ClockRun, public ::testing::WithParamInterface<VoltCase> {};

TEST_P(EndVoltage, EndsOnlyWhenAFreshReadingIsStrictlyBelow) {
  const VoltCase& c = GetParam();
  rig.readyChannel(Channel{0}, "volt");
  rig.state.Setting[Channel{0}].EndVolt = c.endVolt;
  if (c.reading == VoltCase::BeforeTheStart) rig.reading(Channel{0}, c.pvVolt);
  rig.control.subTest_Start(Channel{0});
  if (c.reading == VoltCase::SinceTheStart) rig.reading(Channel{0}, c.pvVolt);
  rig.state.Run[Channel{0}].ComError = c.comError;
  rig.state.StepStages[Channel{0}].Rest = c.inRest;
  rig.clock.start();
  rig.time.runFor(10000);
  EXPECT_EQ(testing(0), !c.ends);
  EXPECT_EQ(rig.state.Run[Channel{0}].EndReached, toFlag(c.ends));
  EXPECT_EQ(rig.csvLines(Channel{0}).size(), c.ends ? 3u : 12u);  // lines go on meanwhile
}

INSTANTIATE_TEST_SUITE_P(
    Readings, EndVoltage,
    ::testing::Values(VoltCase{"Equal", 10.0, 10.0, VoltCase::SinceTheStart, ComCode::Ok, false},
                      VoltCase{"JustBelow", 10.0, 9.999, VoltCase::SinceTheStart, ComCode::Ok, true},
                      VoltCase{"NoReplyYet", 5.0, 0.0, VoltCase::None, ComCode::Ok, false},
                      VoltCase{"ReadingFromBeforeTheStart", 10.0, 9.0, VoltCase::BeforeTheStart, ComCode::Ok, false},
                      VoltCase{"CommunicationError", 10.0, 9.0, VoltCase::SinceTheStart, ComCode::PortFailed, false},
                      VoltCase{"EndVoltZero", 0.0, 0.0, VoltCase::SinceTheStart, ComCode::Ok, false},
                      VoltCase{"InAProgramsRest", 10.0, 9.0, VoltCase::SinceTheStart, ComCode::Ok, false, true}),
    test::RowName());

// A channel that loses the line after the confirmation was armed: it does not
// end on the reading it had, and ends once fresh readings come again.
TEST_F(ClockRun, CommunicationErrorWhileArmedKeepsTheTestRunning) {
  startChannel(0, 10.0, 9.0);
  rig.clock.start();
  rig.time.at(700, [&] { rig.state.Run[Channel{0}].ComError = ComCode::NoReply; });  // after the arming tick
  rig.time.runUntil(3000);
  EXPECT_TRUE(testing(0));
  rig.state.Run[Channel{0}].ComError = ComCode::Ok;
  rig.reading(Channel{0}, 9.0);
  rig.time.runFor(2000);
  EXPECT_FALSE(testing(0));
  EXPECT_EQ(rig.state.Run[Channel{0}].EndReached, kTrue);
}

TEST_F(ClockRun, StayingBelowEndsOnceOneSecondAfterTheFirstTickThatSawIt) {
  startChannel(0, 10.0, 9.0);
  rig.clock.start();
  rig.state.Run[Channel{0}].ControlPending = kFalse;  // the load-on push went out
  rig.time.runUntil(1499);                            // ticks at 500 (arms) and 1000 (already armed)
  EXPECT_TRUE(testing(0));

  rig.time.runUntil(1500);
  EXPECT_FALSE(testing(0));
  EXPECT_EQ(rig.state.Run[Channel{0}].EndReached, kTrue);
  EXPECT_EQ(rig.state.Run[Channel{0}].ControlPending, kTrue);
  EXPECT_EQ(rig.state.Run[Channel{0}].LoadRequest, kFalse);
  EXPECT_TRUE(rig.names.enabled[Channel{0}]);

  rig.time.runFor(5000);
  EXPECT_EQ(rig.tmrDelay[0]->fired(), 1);
  EXPECT_FALSE(rig.tmrDelay[0]->enabled());
}

TEST_F(ClockRun, DipThatRecoversBeforeTheConfirmationDoesNotEndTheTest) {
  startChannel(0, 10.0, 9.0);
  rig.clock.start();
  rig.time.at(700, [&] { rig.state.Status[Channel{0}].pvVolt = 11.0; });  // after the arming tick
  rig.time.at(2200, [&] { rig.state.Status[Channel{0}].pvVolt = 9.5; });  // the next dip
  rig.time.runUntil(1600);
  EXPECT_TRUE(testing(0));
  EXPECT_FALSE(rig.tmrDelay[0]->enabled());  // fired once, idle again

  rig.time.runUntil(3499);  // armed again by the tick at 2500
  EXPECT_TRUE(testing(0));
  rig.time.runUntil(3500);
  EXPECT_FALSE(testing(0));
  EXPECT_EQ(rig.state.Run[Channel{0}].EndReached, kTrue);
}

TEST_F(ClockRun, ConfirmationFindingATestEndedByHandOnlyGoesIdle) {
  startChannel(0, 10.0, 9.0);
  rig.clock.start();
  rig.time.at(1200, [&] {
    rig.prompter.answer(true);
    rig.control.onEndClick(Channel{0});
  });
  rig.time.runUntil(2000);
  EXPECT_FALSE(testing(0));
  EXPECT_EQ(rig.state.Run[Channel{0}].EndReached, kFalse);
  EXPECT_EQ(rig.tmrDelay[0]->fired(), 1);
  EXPECT_FALSE(rig.tmrDelay[0]->enabled());
}

TEST_F(ClockRun, Ch1ReachingItsEndVoltageEndsCh1Only) {
  rig.follow(Channel{1});
  startChannel(0, 10.0, 9.0);
  startChannel(1, 10.0, 12.0);
  rig.clock.start();
  rig.time.runFor(5000);
  EXPECT_FALSE(testing(0));
  EXPECT_EQ(rig.state.Run[Channel{0}].EndReached, kTrue);
  EXPECT_TRUE(testing(1));
  EXPECT_EQ(rig.state.Run[Channel{1}].EndReached, kFalse);
  EXPECT_EQ(rig.state.Run[Channel{1}].ElapsedSec, rig.state.Run[Channel{0}].ElapsedSec + 4);  // still counting
}

}  // namespace
}  // namespace kelvora::test
