#include "discharge/discharge_control.h"

#include <gtest/gtest.h>

#include "core/numbers.h"
#include "core/utf8_path.h"
#include "support/case_names.h"
#include "support/discharge_rig.h"
#include "support/file_bytes.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {

using Texts = std::vector<std::string>;
using Flags = std::array<Flag, kChannelCount>;

// Box texts are compared whole, so the doubled quotes and the spaces inside them count. The number
// shown is the channel index plus one: kStart3 belongs to Channel{2}.
const std::string kStart1 = "''CH1 の試験を開始しますか？ ''";
const std::string kStart2 = "''CH2 の試験を開始しますか？ ''";
const std::string kStart3 = "''CH3 の試験を開始しますか？ ''";
const std::string kStart4 = "''CH4 の試験を開始しますか？ ''";
const std::string kEnd1 = "''CH1 の試験を終了しますか？ ''";
const std::string kEnd2 = "''CH2 の試験を終了しますか？ ''";
const std::string kEnd4 = "''CH4 の試験を終了しますか？ ''";
const std::string kNoName1 = "CH1 :ファイル名を入力してください。";
const std::string kNoName2 = "CH2 :ファイル名を入力してください。";

class TestFlows : public ::testing::Test {
 protected:
  // Every channel ends on a voltage, as a test is normally set up; an end
  // voltage of 0 adds a question of its own.
  TestFlows() {
    for (Channel c : kChannels) rig.state.Setting[c].EndVolt = 10.5;
  }
  Flags testing() const {
    Flags out{};
    for (Channel c : kChannels) out[c.index()] = rig.state.Run[c].Testing;
    return out;
  }
  // CH1 leads; the given channels follow it with communication on.
  void group(std::initializer_list<int> followers) {
    rig.readyChannel(Channel{0}, "lead");
    for (int index : followers) {
      const Channel c{index};
      rig.readyChannel(c, "ch" + std::to_string(c.number()));
      rig.follow(c);
    }
  }

  DischargeRig rig;
};

// subTest_Start skips the question that onStartClick asks, so the list of boxes is still empty
// when the click on the running channel comes.
TEST_F(TestFlows, StartOnARunningChannelOrEndOnAnIdleOneShowsNoBox) {
  rig.readyChannel(Channel{1}, "run");
  rig.control.onEndClick(Channel{1});
  EXPECT_TRUE(rig.prompter.boxes.empty());

  rig.control.subTest_Start(Channel{1});
  rig.control.onStartClick(Channel{1});
  EXPECT_TRUE(rig.prompter.boxes.empty());
}

// Three boxes but only two answers: the missing-name message comes first and uses none, so both
// answers go to the start and end questions.
TEST_F(TestFlows, BoxesCarryTheConfirmationCaptionAndOnlyQuestionsAreQuestions) {
  rig.readyChannel(Channel{0}, "");
  rig.control.onStartClick(Channel{0});
  rig.names.texts[Channel{0}] = "lead";
  rig.prompter.answers({true, true});
  rig.control.onStartClick(Channel{0});
  rig.control.onEndClick(Channel{0});

  ASSERT_EQ(rig.prompter.boxes.size(), 3u);
  EXPECT_FALSE(rig.prompter.boxes[0].question);
  EXPECT_TRUE(rig.prompter.boxes[1].question);
  EXPECT_TRUE(rig.prompter.boxes[2].question);
  for (const auto& box : rig.prompter.boxes) EXPECT_EQ(box.caption, "確認画面");
  EXPECT_EQ(rig.prompter.texts(), (Texts{kNoName1, kStart1, kEnd1}));
}

// The two answers stay unused. They are there so that a flow going on past the message would start
// CH1 and CH2 and show up in the flags.
TEST_F(TestFlows, Ch1WithoutAFileNameShowsOnlyItsMessageAndChangesNothing) {
  group({1});
  rig.names.texts[Channel{0}] = "";
  rig.prompter.answers({true, true});
  rig.control.onStartClick(Channel{0});

  EXPECT_EQ(rig.prompter.texts(), (Texts{kNoName1}));
  EXPECT_EQ(testing(), (Flags{kFalse, kFalse, kFalse, kFalse}));
  EXPECT_EQ(rig.state.Run[Channel{1}].FileName, "");
}

TEST_F(TestFlows, Ch1StartDeclinedOffersNoFollower) {
  group({1, 2});
  rig.prompter.answer(false);
  rig.control.onStartClick(Channel{0});

  EXPECT_EQ(rig.prompter.texts(), (Texts{kStart1}));
  EXPECT_EQ(testing(), (Flags{kFalse, kFalse, kFalse, kFalse}));
  EXPECT_TRUE(std::filesystem::is_empty(rig.folder));
  EXPECT_TRUE(rig.names.enabled[Channel{0}]);
}

// CH3 drops out because its communication is off, CH4 because it already runs. That leaves two
// questions, and the last kTrue in the flags comes from the direct start, not from the group.
TEST_F(TestFlows, GroupStartOffersOnlyFollowersWithCommunicationOnThatAreIdle) {
  group({1, 2, 3});
  rig.state.Setting[Channel{2}].UseCom = kFalse;
  rig.control.subTest_Start(Channel{3});
  rig.prompter.answers({true, true});
  rig.control.onStartClick(Channel{0});

  EXPECT_EQ(rig.prompter.texts(), (Texts{kStart1, kStart2}));
  EXPECT_EQ(testing(), (Flags{kTrue, kTrue, kFalse, kTrue}));
}

// The answers go to CH1, CH3 and CH4 in turn, since CH2 gets a message instead of a question. So
// CH3 is the one declined, and CH4 is still offered after both kinds of refusal.
TEST_F(TestFlows, GroupStartGoesOnPastAFollowerWithoutNameOrConsent) {
  group({1, 2, 3});
  rig.names.texts[Channel{1}] = "";
  rig.prompter.answers({true, false, true});
  rig.control.onStartClick(Channel{0});

  EXPECT_EQ(rig.prompter.texts(), (Texts{kStart1, kNoName2, kStart3, kStart4}));
  EXPECT_EQ(testing(), (Flags{kTrue, kFalse, kFalse, kTrue}));
  EXPECT_EQ(rig.state.Run[Channel{2}].FileName, "ch3");  // copied before its question
}

// Not empty, so the start is asked; its trailing blank then refuses the name.
TEST_F(TestFlows, ANameOfSpacesIsNotEmpty) {
  rig.readyChannel(Channel{1}, "   ");
  rig.prompter.answer(true);
  rig.control.onStartClick(Channel{1});

  EXPECT_EQ(rig.prompter.texts(),
            (Texts{kStart2, "CH2 : ファイル名「   」では試験を開始できません。\n末尾の空白は使えません。"}));
  EXPECT_EQ(rig.state.Run[Channel{1}].Testing, kFalse);
  EXPECT_EQ(rig.state.Run[Channel{1}].FileName, "   ");
}

// A start refused for its file switches nothing on: no load-on request, the
// name box stays open for a better name, and the group's other starts go on.
TEST_F(TestFlows, StartWhoseFileCannotBeMadeStartsNothingForThatChannel) {
  group({1, 2});
  rig.names.texts[Channel{1}] = "cell:4/x";
  // The panel of a refused start shows the last test as it ended.
  ChannelRun& ch2 = rig.state.Run[Channel{1}];
  ch2.ElapsedSec = 3600;
  ch2.ElapsedText = "1:00:00";
  ch2.EndReached = kTrue;
  rig.prompter.answers({true, true, true});
  rig.control.onStartClick(Channel{0});
  EXPECT_EQ(ch2.ElapsedSec, 3600);
  EXPECT_EQ(ch2.ElapsedText, "1:00:00");
  EXPECT_EQ(ch2.EndReached, kTrue);

  const std::string refusal = "CH2 : ファイル名「cell:4/x」では試験を開始できません。\n文字「:」は使えません。";
  EXPECT_EQ(rig.prompter.texts(), (Texts{kStart1, kStart2, refusal, kStart3}));
  EXPECT_TRUE(rig.prompter.errorOpen(refusal));
  EXPECT_EQ(testing(), (Flags{kTrue, kFalse, kTrue, kFalse}));
  EXPECT_EQ(rig.state.Run[Channel{1}].ControlPending, kFalse);
  EXPECT_EQ(rig.state.Run[Channel{0}].ControlPending, kTrue);
  EXPECT_TRUE(rig.names.enabled[Channel{1}]);
  EXPECT_FALSE(rig.names.enabled[Channel{2}]);
  EXPECT_EQ(test::fileNamesIn(rig.folder), (Texts{"ch3.csv", "lead.csv"}));

  // A file that cannot be made: the box says why.
  rig.names.texts[Channel{1}] = "ch2";
  test::writeBytes(rig.folder / "ch2.csv", "");
  for (std::int64_t n = 1; n <= 999; ++n)
    test::writeBytes(rig.folder / ("ch2_" + formatNumber(n, Pattern::Digits3) + ".csv"), "");
  rig.prompter.answer(true);
  rig.control.onStartClick(Channel{1});
  EXPECT_EQ(rig.prompter.texts().back(),
            "CH2 : ファイル「" + utf8FromPath(rig.folder / "ch2.csv") +
                "」を作れないため、試験を開始できません。\n「ch2」から「ch2_999」までの名前がすべて使われています。");
  EXPECT_EQ(rig.state.Run[Channel{1}].Testing, kFalse);
  EXPECT_EQ(rig.state.Run[Channel{1}].ControlPending, kFalse);
}

// Questions are asked one after another, and a follower starts as soon as its own is answered, not
// after the last one. Running the clock from inside CH3's box proves it.
TEST_F(TestFlows, StartedFollowersRunWhileLaterQuestionsAreOpen) {
  group({1, 2});
  rig.clock.start();
  // No count can be -1, so this value would show that CH3's question never opened.
  std::int32_t ch2SecondsDuringCh3Question = -1;
  rig.prompter.whileOpen = [&](const ScriptedPrompter::Box& box) {
    if (box.text != kStart3) return;
    // The ticks from 500 to 3000 ms fall on seconds 5, 6, 6, 7, 7 and 8, four different seconds,
    // hence the count of 4.
    rig.time.runFor(3000);
    ch2SecondsDuringCh3Question = rig.state.Run[Channel{1}].ElapsedSec;
  };
  rig.prompter.answers({true, true, true});
  rig.control.onStartClick(Channel{0});

  EXPECT_EQ(ch2SecondsDuringCh3Question, 4);       // seconds 5 to 8 counted while the box was open
  EXPECT_GE(rig.csvLines(Channel{1}).size(), 4u);  // header, start line and samples taken meanwhile
  EXPECT_EQ(testing(), (Flags{kTrue, kTrue, kTrue, kFalse}));
}

// Unlike a declined start, a declined end of CH1 does not stop the round. The answers go to CH1,
// CH2 and CH4; CH3 is idle and is skipped, so only CH2 ends.
TEST_F(TestFlows, GroupEndAsksEveryRunningFollowerEvenWhenCh1EndIsDeclined) {
  group({1, 2, 3});
  for (int c : {0, 1, 3}) rig.control.subTest_Start(Channel{c});
  rig.prompter.answers({false, true, false});
  rig.control.onEndClick(Channel{0});

  EXPECT_EQ(rig.prompter.texts(), (Texts{kEnd1, kEnd2, kEnd4}));
  EXPECT_EQ(testing(), (Flags{kTrue, kFalse, kFalse, kTrue}));
}

TEST_F(TestFlows, FollowerEndButtonEndsOnlyThatChannel) {
  group({1, 2});
  for (int c : {0, 1, 2}) rig.control.subTest_Start(Channel{c});
  rig.prompter.answer(true);
  rig.control.onEndClick(Channel{1});

  EXPECT_EQ(rig.prompter.texts(), (Texts{kEnd2}));
  EXPECT_EQ(testing(), (Flags{kTrue, kFalse, kTrue, kFalse}));
}

// Leftovers of an earlier run are planted first, so each reset is seen to happen instead of
// matching a default. FileMade matters too: the start has to write a header again, which gives two
// lines, header and start line.
TEST_F(TestFlows, StartResetsTheRunAndWritesTheFirstLineWithElapsedZero) {
  rig.readyChannel(Channel{0}, "run");
  ChannelRun& run = rig.state.Run[Channel{0}];
  run.EndReached = kTrue;
  run.ElapsedSec = 99;
  run.ElapsedText = "0:01:39";
  run.FileMade = kTrue;
  rig.prompter.answer(true);
  rig.control.onStartClick(Channel{0});

  EXPECT_EQ(run.Testing, kTrue);
  EXPECT_EQ(run.EndReached, kFalse);
  EXPECT_EQ(run.ElapsedSec, 0);
  EXPECT_EQ(run.ElapsedText, "0");
  EXPECT_EQ(run.FileName, "run");
  EXPECT_FALSE(rig.names.enabled[Channel{0}]);
  EXPECT_EQ(rig.csvLines(Channel{0}).size(), 2u);
  EXPECT_EQ(rig.csvColumn(Channel{0}, 2), (Texts{"0"}));

  rig.prompter.answer(true);
  rig.control.onEndClick(Channel{0});
  EXPECT_EQ(run.Testing, kFalse);
  EXPECT_TRUE(rig.names.enabled[Channel{0}]);
}

// A start whose end voltage is 0, which no reading falls below: after its start
// question, a question that names the channel and says what alone ends the
// test, with いいえ as its default; いいえ starts nothing.
struct ZeroEndCase {
  const char* name;
  int clicked;                     // the channel whose 開始 is clicked
  std::vector<int> zeroEnd;        // channels with end voltage 0
  std::vector<int> followers;      // channels following CH1
  std::vector<bool> answers;       // in the order of the questions
  std::vector<std::string> asked;  // "start n" or "zero n", in order
  Flags started;
};

class ZeroEndVoltage : public TestFlows, public ::testing::WithParamInterface<ZeroEndCase> {};

TEST_P(ZeroEndVoltage, AsksAfterTheStartQuestionWithNoAsItsDefault) {
  const ZeroEndCase& c = GetParam();
  rig.readyChannel(Channel{c.clicked}, "lead");
  for (int k : c.followers) {
    rig.readyChannel(Channel{k}, "ch" + std::to_string(k + 1));
    rig.follow(Channel{k});
  }
  for (int k : c.zeroEnd) rig.state.Setting[Channel{k}].EndVolt = 0;
  for (bool yes : c.answers) rig.prompter.answer(yes);
  // Nothing of the channel has started while its question is open.
  rig.prompter.whileOpen = [&](const ScriptedPrompter::Box& box) {
    const Channel asked{box.text[4] - '1'};  // "''CHn ..."
    EXPECT_FALSE(isTrue(rig.state.Run[asked].Testing)) << box.text;
    EXPECT_FALSE(isTrue(rig.state.Run[asked].LoadRequest)) << box.text;
    EXPECT_FALSE(std::filesystem::exists(rig.folder / (rig.names.texts[asked] + ".csv"))) << box.text;
  };
  rig.control.onStartClick(Channel{c.clicked});

  std::vector<std::string> asked;
  for (const ScriptedPrompter::Box& box : rig.prompter.boxes) {
    ASSERT_TRUE(box.question) << box.text;
    const std::string ch = box.text.substr(2, 3);
    const bool zero = box.text.find("作動終止電圧が 0 V") != std::string::npos;
    asked.push_back((zero ? "zero " : "start ") + ch.substr(2));
    EXPECT_EQ(box.caption, "確認画面");
    EXPECT_EQ(box.defaultNo, zero) << box.text;
    if (!zero) continue;
    EXPECT_EQ(box.text.rfind("''" + ch + " の", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("終了ボタン"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("試験条件"), std::string::npos) << box.text;
  }
  EXPECT_EQ(asked, c.asked);
  EXPECT_EQ(testing(), c.started);
  for (Channel ch : kChannels) {
    const bool on = isTrue(c.started[ch.index()]);
    EXPECT_EQ(isTrue(rig.state.Run[ch].LoadRequest), on) << ch.number();
    EXPECT_EQ(rig.names.enabled[ch], !on) << ch.number();
  }
  EXPECT_EQ(rig.prompter.unansweredLeft(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Starts, ZeroEndVoltage,
    ::testing::Values(
        ZeroEndCase{"DeclinedStartsNothing", 2, {2}, {}, {true, false},
                    {"start 3", "zero 3"}, {kFalse, kFalse, kFalse, kFalse}},
        ZeroEndCase{"ConfirmedStarts", 2, {2}, {}, {true, true},
                    {"start 3", "zero 3"}, {kFalse, kFalse, kTrue, kFalse}},
        ZeroEndCase{"StartDeclinedAsksNoMore", 2, {2}, {}, {false},
                    {"start 3"}, {kFalse, kFalse, kFalse, kFalse}},
        ZeroEndCase{"AboveZeroAsksOnlyTheStart", 2, {}, {}, {true},
                    {"start 3"}, {kFalse, kFalse, kTrue, kFalse}},
        // CH1's いいえ is a No to its start: no follower is offered.
        ZeroEndCase{"Ch1DeclinedOffersNoFollower", 0, {0}, {1, 2}, {true, false},
                    {"start 1", "zero 1"}, {kFalse, kFalse, kFalse, kFalse}},
        ZeroEndCase{"Ch1ConfirmedOffersTheFollowers", 0, {0}, {1}, {true, true, true},
                    {"start 1", "zero 1", "start 2"}, {kTrue, kTrue, kFalse, kFalse}},
        // A follower's いいえ leaves it alone; the group goes on to the next one.
        ZeroEndCase{"FollowerDeclinedGroupGoesOn", 0, {1}, {1, 2}, {true, true, false, true},
                    {"start 1", "start 2", "zero 2", "start 3"}, {kTrue, kFalse, kTrue, kFalse}},
        ZeroEndCase{"EachZeroFollowerAsked", 0, {1, 3}, {1, 3}, {true, true, true, true, false},
                    {"start 1", "start 2", "zero 2", "start 4", "zero 4"}, {kTrue, kTrue, kFalse, kFalse}}),
    RowName());
// clang-format on

// Only a load under PC control is switched by the program.
class LoadRequests : public TestFlows, public ::testing::WithParamInterface<bool> {};

// The load wish travels as ControlPending and LoadRequest, with Requests.Control counting the
// pushes asked for. Under PC control the start and the end each add one, which makes 2; under
// local control neither touches them.
TEST_P(LoadRequests, StartAndEndAskForTheLoadOnlyUnderPcControl) {
  const bool pc = GetParam();
  rig.readyChannel(Channel{2}, "load", pc);
  ChannelRun& run = rig.state.Run[Channel{2}];
  rig.control.subTest_Start(Channel{2});
  EXPECT_EQ(run.Testing, kTrue);
  EXPECT_EQ(run.FileMade, kTrue);  // sampled either way
  EXPECT_EQ(run.ControlPending, toFlag(pc));
  EXPECT_EQ(run.LoadRequest, toFlag(pc));

  // Both flags are set to the opposite of what an end under PC control leaves, so the checks after
  // it cannot pass on values left by the start.
  run.ControlPending = kFalse;  // the sequencer took the push
  run.LoadRequest = kTrue;
  rig.control.subTest_End(Channel{2});
  EXPECT_EQ(run.ControlPending, toFlag(pc));
  EXPECT_EQ(run.LoadRequest, toFlag(!pc));  // under local control left as it was
  // Counted, so a read-back of an earlier push in flight does not clear them.
  EXPECT_EQ(rig.state.Requests[Channel{2}].Control, pc ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(PcAndLocal, LoadRequests, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pc" : "Local"; });

// The answer is acted on without asking again whether the test still runs. The tick at 500 ms arms
// the confirmation, which ends the test at 1500 ms (10:00:06.750); the question closes at 3000 ms,
// and the Yes ends it a second time, clears EndReached and asks for load off anew.
TEST_F(TestFlows, TestThatEndedItselfDuringItsEndQuestionIsEndedAgainOnYes) {
  rig.readyChannel(Channel{0}, "dip");
  rig.state.Setting[Channel{0}].EndVolt = 5.0;
  rig.clock.start();
  rig.control.subTest_Start(Channel{0});
  rig.reading(Channel{0}, 4.0);  // ends a second after start
  Flag endReachedWhileOpen = kFalse;
  rig.prompter.whileOpen = [&](const ScriptedPrompter::Box&) {
    rig.time.runFor(3000);
    endReachedWhileOpen = rig.state.Run[Channel{0}].EndReached;
    rig.state.Run[Channel{0}].ControlPending = kFalse;  // the sequencer pushed the load off
  };
  rig.prompter.answer(true);
  rig.control.onEndClick(Channel{0});

  EXPECT_EQ(endReachedWhileOpen, kTrue);
  EXPECT_EQ(rig.state.Run[Channel{0}].EndReached, kFalse);
  EXPECT_EQ(rig.state.Run[Channel{0}].ControlPending, kTrue);
  EXPECT_EQ(rig.state.Run[Channel{0}].LoadRequest, kFalse);
  // Start 10:00:05, a sample at :06 (the automatic end fell into the same second),
  // and the second end at :08 writes one more.
  EXPECT_EQ(rig.csvColumn(Channel{0}, 1), (Texts{"10:00:05", "10:00:06", "10:00:08"}));
}

TEST_F(TestFlows, StartInTheSecondOfThePreviousLastLineWritesNoStartLine) {
  rig.readyChannel(Channel{0}, "run");
  rig.prompter.answers({true, true, true});
  rig.control.onStartClick(Channel{0});  // 10:00:05
  rig.time.runFor(1000);
  rig.control.onEndClick(Channel{0});    // the last line at 10:00:06
  rig.control.onStartClick(Channel{0});  // the same second: the gate holds the start line back

  // The file and its header stand before the load is asked on; the line waits.
  EXPECT_EQ(rig.state.Run[Channel{0}].Testing, kTrue);
  EXPECT_EQ(rig.state.Run[Channel{0}].FileMade, kTrue);
  EXPECT_EQ(rig.state.Run[Channel{0}].FileName, "run_001");
  EXPECT_EQ(rig.csvLines(Channel{0}).size(), 1u);
  EXPECT_EQ(test::cp932FileLines(rig.folder / "run.csv").size(), 3u);

  rig.clock.start();
  rig.time.runFor(1000);  // ticks at 10:00:06.750 and 10:00:07.250
  EXPECT_EQ(rig.state.Run[Channel{0}].FileName, "run_001");
  const Texts lines = rig.csvLines(Channel{0});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 7), "日付,");  // a new file, header first
  EXPECT_EQ(rig.csvColumn(Channel{0}, 1), (Texts{"10:00:07"}));
}

// The error box of a refused end line never blocks: the end goes through at
// once, and the clock leaves the ended test alone with the box open.
TEST_F(TestFlows, EndLineBoxLeavesTheEndedTestStillWhileItStaysOpen) {
  rig.readyChannel(Channel{0}, "run");
  rig.clock.start();
  rig.control.subTest_Start(Channel{0});
  rig.time.runFor(2800);                           // 10:00:08.050, a second not sampled yet
  rig.state.Run[Channel{0}].FileName = "sub/run";  // refused: the line's error box opens
  rig.control.subTest_End(Channel{0});
  const Texts boxes = rig.prompter.texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Error : fncCSV_SampleData_Save\nCH1 : ", 0), 0u) << boxes[0];
  EXPECT_EQ(rig.state.Run[Channel{0}].Testing, kFalse);

  const std::int32_t countBefore = rig.state.Run[Channel{0}].ElapsedSec;
  rig.time.runFor(3000);
  EXPECT_TRUE(rig.prompter.errorOpen(boxes[0]));
  EXPECT_EQ(rig.state.Run[Channel{0}].ElapsedSec, countBefore);
  EXPECT_EQ(rig.prompter.texts(), boxes);
}

// The box has three values: 0 unticked, 1 ticked and 2 grayed. Grayed is tried from both flag
// values, since keeping the flag looks like setting or clearing it when only one is tried.
struct SyncCase {
  const char* name;
  Flag before;
  int boxValue;
  Flag after;
};
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class SyncBox : public TestFlows, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncBox, CopiesTickedAndUntickedAndLeavesGrayedAlone) {
  const SyncCase& c = GetParam();
  FakeCheckBoxes chkSync;
  // Start on a value other than the target (0 for 1, otherwise 1), so that setting the box is a
  // real change in each row.
  chkSync.values[Channel{2}] = c.boxValue == 1 ? 0 : 1;
  chkSync.onClick = [&](Channel ch) { rig.control.onSyncClick(ch, chkSync.value(ch)); };
  rig.state.Setting[Channel{2}].Sync = c.before;
  chkSync.setValue(Channel{2}, c.boxValue);
  EXPECT_EQ(rig.state.Setting[Channel{2}].Sync, c.after);
  // A click must reach its own channel only, so a neighbour is checked as well.
  EXPECT_EQ(rig.state.Setting[Channel{1}].Sync, kFalse);
}

INSTANTIATE_TEST_SUITE_P(Values, SyncBox,
                         ::testing::Values(SyncCase{"Ticked", kFalse, 1, kTrue}, SyncCase{"Unticked", kTrue, 0, kFalse},
                                           SyncCase{"GrayedKeepsTrue", kTrue, 2, kTrue},
                                           SyncCase{"GrayedKeepsFalse", kFalse, 2, kFalse}),
                         test::RowName());

}  // namespace
}  // namespace kelvora::test
