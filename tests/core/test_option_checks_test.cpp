#include "core/test_option_checks.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/load_tables.h"
#include "core/state.h"
#include "support/case_names.h"

namespace kelvora {
namespace {

// The dialog's boxes as a freshly opened channel shows them, in CC at 5 A with
// a 30 A limit, polled every 250 ms; each row types its texts into them.
struct CheckRow {
  const char* name;
  void (*type)(TestOptionTexts&, PulseContext&);
  // Accepted: what the options become from off. Refused: the box and its message.
  void (*expected)(TestOptions&);
  std::optional<OptionField> refused;
  const char* message;
  friend void PrintTo(const CheckRow& row, std::ostream* os) { *os << row.name; }
};

constexpr auto kNone = [](TestOptions&) {};

TestOptionTexts freshTexts() { return testOptionTexts(TestOptions{}); }
PulseContext cc5Amps() { return {.ccMode = true, .setpointAmps = 5, .maxAmps = 30, .pollMs = 250}; }

// Pulses on at 10 A for 0.5 s every 5 minutes: a measurement the checks take.
void pulsing(TestOptionTexts& t) {
  t.pulseOn = true;
  t.pulseAmps = "10";
  t.pulseSec = "0.5";
  t.pulseEveryMin = "5";
}

const CheckRow kRows[] = {
    // Off: empty boxes and zeros in any form.
    {"all empty", [](TestOptionTexts&, PulseContext&) {}, kNone, {}, ""},
    {"zeros",
     [](TestOptionTexts& t, PulseContext&) {
       t.endCapacity = "0";
       t.endEnergy = "0.000";
       t.endTime = "0:00:00";
       t.pass = "-0";
       t.rated = " 0 ";
     },
     kNone,
     {},
     ""},
    // Ends in range, at their bounds and in the forms an input method types.
    {"capacity",
     [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "12.5"; },
     [](TestOptions& o) { o.EndCapacityAh = 12.5; },
     {},
     ""},
    {"capacity lowest",
     [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "0.001"; },
     [](TestOptions& o) { o.EndCapacityAh = 0.001; },
     {},
     ""},
    {"capacity highest",
     [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "1000"; },
     [](TestOptions& o) { o.EndCapacityAh = 1000; },
     {},
     ""},
    {"unit typed after the number", [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "１２．５ Ah"; }, kNone,
     OptionField::EndCapacity, "容量は 0.001～1000 Ah で入力してください。"},
    {"full width digits",
     [](TestOptionTexts& t, PulseContext&) { t.endEnergy = "\u3000１ ２．５\t"; },
     [](TestOptions& o) { o.EndEnergyWh = 12.5; },
     {},
     ""},
    {"time h mm ss",
     [](TestOptionTexts& t, PulseContext&) { t.endTime = "1:30:05"; },
     [](TestOptions& o) { o.EndTimeSec = 5405; },
     {},
     ""},
    {"time h mm",
     [](TestOptionTexts& t, PulseContext&) { t.endTime = "2:30"; },
     [](TestOptions& o) { o.EndTimeSec = 9000; },
     {},
     ""},
    {"time seconds",
     [](TestOptionTexts& t, PulseContext&) { t.endTime = "90"; },
     [](TestOptions& o) { o.EndTimeSec = 90; },
     {},
     ""},
    {"time full width",
     [](TestOptionTexts& t, PulseContext&) { t.endTime = "１：０５：０９"; },
     [](TestOptions& o) { o.EndTimeSec = 3909; },
     {},
     ""},
    {"time highest",
     [](TestOptionTexts& t, PulseContext&) { t.endTime = "999:59:59"; },
     [](TestOptions& o) { o.EndTimeSec = 3599999; },
     {},
     ""},
    // Ends out of range or unreadable.
    {"capacity over", [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "1000.001"; }, kNone,
     OptionField::EndCapacity, "容量は 0.001～1000 Ah で入力してください。"},
    {"capacity under", [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "0.0009"; }, kNone,
     OptionField::EndCapacity, "容量は 0.001～1000 Ah で入力してください。"},
    {"capacity negative", [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "-2"; }, kNone,
     OptionField::EndCapacity, "容量は 0.001～1000 Ah で入力してください。"},
    {"capacity unreadable", [](TestOptionTexts& t, PulseContext&) { t.endCapacity = "1e2"; }, kNone,
     OptionField::EndCapacity, "容量は 0.001～1000 Ah で入力してください。"},
    {"energy over", [](TestOptionTexts& t, PulseContext&) { t.endEnergy = "100001"; }, kNone, OptionField::EndEnergy,
     "電力量は 0.001～100000 Wh で入力してください。"},
    {"time minutes 60", [](TestOptionTexts& t, PulseContext&) { t.endTime = "1:60"; }, kNone, OptionField::EndTime,
     "時間は 0:00:01～999:59:59（時:分:秒）で入力してください。"},
    {"time over", [](TestOptionTexts& t, PulseContext&) { t.endTime = "1000:00:00"; }, kNone, OptionField::EndTime,
     "時間は 0:00:01～999:59:59（時:分:秒）で入力してください。"},
    {"time fraction", [](TestOptionTexts& t, PulseContext&) { t.endTime = "1.5"; }, kNone, OptionField::EndTime,
     "時間は 0:00:01～999:59:59（時:分:秒）で入力してください。"},
    {"time four parts", [](TestOptionTexts& t, PulseContext&) { t.endTime = "1:00:00:00"; }, kNone,
     OptionField::EndTime, "時間は 0:00:01～999:59:59（時:分:秒）で入力してください。"},
    {"time empty part", [](TestOptionTexts& t, PulseContext&) { t.endTime = "1::00"; }, kNone, OptionField::EndTime,
     "時間は 0:00:01～999:59:59（時:分:秒）で入力してください。"},
    // Grading.
    {"grade",
     [](TestOptionTexts& t, PulseContext&) {
       t.rated = "2.5";
       t.pass = "80";
       t.resistanceLimit = "45.5";
     },
     [](TestOptions& o) {
       o.RatedAh = 2.5;
       o.PassPercent = 80;
       o.ResistanceLimitMilliohm = 45.5;
     },
     {},
     ""},
    {"rated over", [](TestOptionTexts& t, PulseContext&) { t.rated = "1001"; }, kNone, OptionField::Rated,
     "定格容量は 0.001～1000 Ah で入力してください。"},
    {"pass over",
     [](TestOptionTexts& t, PulseContext&) {
       t.rated = "2";
       t.pass = "201";
     },
     kNone, OptionField::Pass, "合格ラインは 1～200 % で入力してください。"},
    {"pass without rated", [](TestOptionTexts& t, PulseContext&) { t.pass = "80"; }, kNone, OptionField::Rated,
     "合格ラインの判定には定格容量が必要です。定格容量を入力してください。"},
    {"resistance limit unreadable", [](TestOptionTexts& t, PulseContext&) { t.resistanceLimit = "4,5"; }, kNone,
     OptionField::ResistanceLimit, "内部抵抗上限は 0.001～100000 mΩ で入力してください。"},
    {"first refusal is the first box",
     [](TestOptionTexts& t, PulseContext&) {
       t.endEnergy = "x";
       t.rated = "x";
     },
     kNone, OptionField::EndEnergy, "電力量は 0.001～100000 Wh で入力してください。"},
    // Pulses.
    {"pulses",
     [](TestOptionTexts& t, PulseContext&) { pulsing(t); },
     [](TestOptions& o) {
       o.PulseOn = true;
       o.PulseAmps = 10;
       o.PulseSec = 0.5;
       o.PulseEveryMin = 5;
     },
     {},
     ""},
    {"pulse below the setpoint at start",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseAmps = "1";
       t.pulseEveryMin = "";
       t.pulseAtStart = true;
     },
     [](TestOptions& o) {
       o.PulseOn = true;
       o.PulseAmps = 1;
       o.PulseSec = 0.5;
       o.PulseAtStart = true;
     },
     {},
     ""},
    {"pulse at the max current by percent",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseAmps = "30";
       t.pulseEveryMin = "0";
       t.pulseEveryPercent = "10";
       t.rated = "2";
     },
     [](TestOptions& o) {
       o.PulseOn = true;
       o.PulseAmps = 30;
       o.PulseSec = 0.5;
       o.PulseEveryPercent = 10;
       o.RatedAh = 2;
     },
     {},
     ""},
    {"pulse current empty",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseAmps = "";
     },
     kNone, OptionField::PulseAmps, "パルス電流は 0.001～30 A で入力してください。"},
    {"pulse current over max",
     [](TestOptionTexts& t, PulseContext& c) {
       pulsing(t);
       t.pulseAmps = "12";
       c.maxAmps = 10;
     },
     kNone, OptionField::PulseAmps, "パルス電流は 0.001～10 A で入力してください。"},
    {"pulse current no limit",
     [](TestOptionTexts& t, PulseContext& c) {
       pulsing(t);
       c.maxAmps = 0;
     },
     kNone, OptionField::PulseAmps, "パルス電流の上限（電流制限）が 0 A です。設定画面で電流制限を入力してください。"},
    {"pulse current is the setpoint",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseAmps = "5.000";
     },
     kNone, OptionField::PulseAmps, "パルス電流は試験電流 I1（5.000 A）と違う値にしてください。"},
    {"pulse current rounds to the setpoint",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseAmps = "5.0004";
     },
     kNone, OptionField::PulseAmps, "パルス電流は試験電流 I1（5.000 A）と違う値にしてください。"},
    {"pulse shorter than two polls",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseSec = "0.4";
     },
     kNone, OptionField::PulseSec, "パルス時間は 0.5～60 s で入力してください。"},
    {"pulse on a fast line",
     [](TestOptionTexts& t, PulseContext& c) {
       pulsing(t);
       t.pulseSec = "0.1";
       c.pollMs = pulsePollMs(1, "9600", false);
     },
     kNone, OptionField::PulseSec, "パルス時間は 0.2～60 s で入力してください。"},
    {"pulse over a minute",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseSec = "61";
     },
     kNone, OptionField::PulseSec, "パルス時間は 0.5～60 s で入力してください。"},
    {"pulse on a slow poll",
     [](TestOptionTexts& t, PulseContext& c) {
       pulsing(t);
       c.pollMs = 40000;
     },
     kNone, OptionField::PulseSec,
     "パルス時間は 2 回分の測定（80 s）以上が要りますが、上限の 60 s を超えます。通信間隔を短くしてください。"},
    {"interval fraction",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseEveryMin = "1.5";
     },
     kNone, OptionField::PulseEveryMin, "間隔は 1～1440 分の整数で入力してください。"},
    {"interval over",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseEveryMin = "1441";
     },
     kNone, OptionField::PulseEveryMin, "間隔は 1～1440 分 で入力してください。"},
    {"percent without rated",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseEveryPercent = "10";
     },
     kNone, OptionField::Rated, "容量ごとの測定には定格容量が必要です。定格容量を入力してください。"},
    {"pulses without a time",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseEveryMin = "";
     },
     kNone, OptionField::PulseOn, "内部抵抗を測る時期（開始時・間隔・容量ごと）を一つ以上指定してください。"},
    // Boxes the dialog disables are not read.
    {"pulses off",
     [](TestOptionTexts& t, PulseContext&) {
       pulsing(t);
       t.pulseOn = false;
       t.pulseAmps = "x";
     },
     kNone,
     {},
     ""},
    {"pulses in cr",
     [](TestOptionTexts& t, PulseContext& c) {
       pulsing(t);
       t.pulseAmps = "x";
       c.ccMode = false;
     },
     kNone,
     {},
     ""},
};

class OptionChecks : public ::testing::TestWithParam<CheckRow> {};

TEST_P(OptionChecks, TakeOrRefuseTheBoxes) {
  const CheckRow& row = GetParam();
  TestOptionTexts texts = freshTexts();
  PulseContext context = cc5Amps();
  row.type(texts, context);
  const OptionCheck check = checkTestOptions(texts, TestOptions{}, context);
  EXPECT_EQ(check.field, row.refused);
  EXPECT_EQ(check.message, row.message);
  TestOptions expected;
  row.expected(expected);
  // A refusal changes nothing.
  EXPECT_EQ(check.options, expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, OptionChecks, ::testing::ValuesIn(kRows), test::RowName());

TEST(OptionChecks, DisabledPulseBoxesKeepTheStoredPulse) {
  TestOptions stored;
  stored.PulseOn = true;
  stored.PulseAmps = 8;
  stored.PulseSec = 2;
  stored.PulseEveryMin = 10;
  TestOptionTexts texts = testOptionTexts(stored);
  texts.pulseAmps = "junk";
  texts.endCapacity = "3";

  PulseContext cr = cc5Amps();
  cr.ccMode = false;
  TestOptions expected = stored;
  expected.EndCapacityAh = 3;
  EXPECT_EQ(checkTestOptions(texts, stored, cr).options, expected);

  texts.pulseOn = false;
  expected.PulseOn = false;
  EXPECT_EQ(checkTestOptions(texts, stored, cc5Amps()).options, expected);
}

TEST(OptionChecks, StoredOptionsReadBackThroughTheirTexts) {
  TestOptions o;
  o.EndCapacityAh = 2.345;
  o.EndEnergyWh = 9.5;
  o.EndTimeSec = 3 * 3600 + 7;
  o.RatedAh = 2.6;
  o.PassPercent = 95.5;
  o.ResistanceLimitMilliohm = 60;
  o.PulseOn = true;
  o.PulseAmps = 1.25;
  o.PulseSec = 1.5;
  o.PulseAtStart = true;
  o.PulseEveryMin = 30;
  o.PulseEveryPercent = 12.5;
  o.LeadAcid = true;
  o.GradeOnC25 = true;
  const TestOptionTexts texts = testOptionTexts(o);
  EXPECT_EQ(texts.endTime, "3:00:07");
  EXPECT_EQ(texts.pulseSec, "1.5");
  const OptionCheck check = checkTestOptions(texts, TestOptions{}, cc5Amps());
  EXPECT_TRUE(check.ok()) << check.message;
  EXPECT_EQ(check.options, o);
}

// Grading on the capacity at 25 °C is kept only for a lead-acid cell.
TEST(OptionChecks, TheGradeOnC25NeedsALeadAcidCell) {
  TestOptionTexts texts;
  texts.gradeOnC25 = true;
  EXPECT_EQ(checkTestOptions(texts, TestOptions{}, cc5Amps()).options, TestOptions{});
  texts.leadAcid = true;
  TestOptions expected;
  expected.LeadAcid = true;
  expected.GradeOnC25 = true;
  EXPECT_EQ(checkTestOptions(texts, TestOptions{}, cc5Amps()).options, expected);
}

// --- The poll period of a pulsing channel -----------------------------------

struct PollRow {
  const char* name;
  std::int32_t comTimeMs;
  const char* baud;
  bool shared;
  double pollMs;
  double shortestSec;
  friend void PrintTo(const PollRow& row, std::ostream* os) { *os << row.name; }
};

class PulsePoll : public ::testing::TestWithParam<PollRow> {};

TEST_P(PulsePoll, IsTheTickOrTheTransactionWhicheverIsLongerTwiceWhenShared) {
  const PollRow& row = GetParam();
  const double poll = pulsePollMs(row.comTimeMs, row.baud, row.shared);
  EXPECT_NEAR(poll, row.pollMs, 0.01);
  EXPECT_DOUBLE_EQ(shortestPulseSec(poll), row.shortestSec);
}

INSTANTIATE_TEST_SUITE_P(Lines, PulsePoll,
                         ::testing::Values(PollRow{"tick 250 at 9600", 250, "9600", false, 250, 0.5},
                                           PollRow{"tick 251", 251, "9600", false, 251, 0.6},
                                           PollRow{"transaction at 9600", 1, "9600", false, 64.17, 0.2},
                                           PollRow{"transaction at 38400", 1, "38400", false, 23.54, 0.1},
                                           PollRow{"transaction at 4800", 100, "4800", false, 118.33, 0.3},
                                           PollRow{"baud unknown", 1, "", false, 118.33, 0.3},
                                           PollRow{"shared tick 250", 250, "9600", true, 500, 1.0},
                                           PollRow{"shared tick 251", 251, "9600", true, 502, 1.1},
                                           PollRow{"shared transaction at 9600", 1, "9600", true, 128.33, 0.3},
                                           PollRow{"shared transaction at 38400", 1, "38400", true, 47.08, 0.1}),
                         test::RowName());

TEST(PulsePoll, TheNoteGivesThePeriodAndTheShortestPulse) {
  EXPECT_EQ(pulsePollNote(250),
            "パルス中はこのチャンネルを約 250 ms ごとに測ります。\n"
            "パルス時間は 2 回分（0.5 s）以上にしてください。");
  EXPECT_EQ(pulsePollNote(pulsePollMs(1, "9600", false)),
            "パルス中はこのチャンネルを約 65 ms ごとに測ります。\n"
            "パルス時間は 2 回分（0.2 s）以上にしてください。");
}

TEST(PulsePoll, TheContextIsTheChannelsSettingsAndTheLine) {
  State state;
  state.Tables.fill();
  state.Comm.BaudIndex = 1;  // 9600
  state.Comm.ComTime = 10;
  state.Setting[Channel{2}] = {.MaxAmp = 12, .TestMode = kModeCR, .TestData = 3.5};
  const PulseContext c = pulseContext(state, Channel{2});
  EXPECT_FALSE(c.ccMode);
  EXPECT_EQ(c.setpointAmps, 3.5);
  EXPECT_EQ(c.maxAmps, 12);
  EXPECT_NEAR(c.pollMs, 64.17, 0.01);
  state.Setting[Channel{2}].TestMode = kModeCC;
  EXPECT_TRUE(pulseContext(state, Channel{2}).ccMode);
}

// The pulse shares the line with every other channel whose communication is
// on; its own communication does not count.
TEST(PulsePoll, TheContextSharesThePollWhileAnotherChannelIsOn) {
  State state;
  state.Tables.fill();
  state.Comm.BaudIndex = 1;  // 9600
  state.Comm.ComTime = 250;
  state.Setting[Channel{2}].UseCom = kTrue;
  EXPECT_EQ(pulseContext(state, Channel{2}).pollMs, 250);
  state.Setting[Channel{0}].UseCom = kTrue;
  EXPECT_EQ(pulseContext(state, Channel{2}).pollMs, 500);
  EXPECT_EQ(pulseContext(state, Channel{0}).pollMs, 500);
  state.Setting[Channel{2}].UseCom = kFalse;
  EXPECT_EQ(pulseContext(state, Channel{0}).pollMs, 250);
}

TEST(Duration, ReadsItsForms) {
  EXPECT_EQ(readDuration("1:30:05"), 5405);
  EXPECT_EQ(readDuration("0:5"), 300);
  EXPECT_EQ(readDuration("45"), 45);
  EXPECT_EQ(readDuration("1:30:60"), std::nullopt);
  EXPECT_EQ(readDuration(":30"), std::nullopt);
  EXPECT_EQ(readDuration("1:30:"), std::nullopt);
  EXPECT_EQ(readDuration("-1"), std::nullopt);
  EXPECT_EQ(readDuration(""), std::nullopt);
}

}  // namespace
}  // namespace kelvora
