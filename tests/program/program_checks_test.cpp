/*
 * Checks which faults programRefusals reports for a program on a given channel capacity, and in
 * what exact words. Each case takes a fresh copy of the small valid program from base(), applies
 * its change and compares the whole list, so an extra, missing or reordered refusal fails as a
 * wrong one does. The first case changes nothing and expects no refusal, which ties the refusals
 * in the other cases to their changes. Separate tests pass a capacity derived from channel
 * settings through the same check, and run the shared full example against the fixed capacity.
 */
#include "program/program_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "example_program.h"
#include "step_builders.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

// A 3710A channel at its limits, read every 500 ms.
const ChannelCapacity k3710A{.maxAmp = 30, .maxPowerW = 150, .minOhm = 0, .maxOhm = 500, .pollPeriodMs = 500};

// Action and target are passed on as given, so a case can ask for a pairing that the rules refuse,
// such as next with a target.
StepEnd voltageEnd(StepAction action = StepAction::Next, std::string target = {}) {
  return atMost(StepQuantity::Voltage, 3, action, std::move(target));
}

// CC 1 A labelled A to 3 V, then a rest of a minute labelled B.
StepProgram base() {
  StepProgram program;
  // The C-rate cases depend on this figure: 16 C of 2 Ah is 32 A, just over the channel's 30 A.
  program.ratedAh = 2;
  // Each step carries its own end because no safety limit is set here. A case that clears a step's
  // ends therefore leaves nothing to stop it, unless the case sets a limit too.
  program.steps = {StepMaker(StepKind::CC, 1).label("A").end(voltageEnd()),
                   StepMaker(StepKind::Rest).label("B").end(atLeast(StepQuantity::StepTime, 60))};
  return program;
}

struct RefusalCase {
  const char* name;
  // Edits the copy from base() in place. The steps it finds there are always the same two, A and
  // B.
  std::function<void(StepProgram&)> change;
  // The complete list in the order reported; an empty list means that the program is accepted.
  std::vector<std::string> refusals;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name on failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// The plain TESTs further down share this suite name but not the fixture. The parameterised cases
// run as Rules/ProgramChecks, so a filter on ProgramChecks.* picks up only the plain ones.
class ProgramChecks : public ::testing::TestWithParam<RefusalCase> {};

// Each rule refuses on its own, naming the step (its number and label) and the rule.
TEST_P(ProgramChecks, RefuseWhatTheChannelCannotRun) {
  StepProgram program = base();
  GetParam().change(program);
  EXPECT_EQ(programRefusals(program, k3710A), GetParam().refusals);
}

// Both helpers return references into p.steps, so assignments reach the program itself. Don't keep
// one across an insert or a clear, which can leave it dangling.
Step& first(StepProgram& p) { return p.steps[0]; }
Step& second(StepProgram& p) { return p.steps[1]; }

// Steps are numbered from 1 in the messages, with the label in brackets if there is one; a step
// appended by a case has none and shows as step 3 alone. Faults of the whole program start with
// プログラム instead. The time cases follow from the 500 ms poll period: two polls make 1 s, so 0.9 s
// is refused and exactly 1 s passes.
const RefusalCase kRefusals[] = {
    {"the program as it is", [](StepProgram&) {}, {}},
    {"negative current",
     [](StepProgram& p) { first(p).value = -1; },
     {"ステップ 1 (A): 電流が負の値です (充電になり、負荷にはできません)"}},
    {"no current",
     [](StepProgram& p) { first(p).value = 0; },
     {"ステップ 1 (A): 電流が 0 A です (負荷を切るのは rest です)"}},
    {"current not a number", [](StepProgram& p) { first(p).value = NAN; }, {"ステップ 1 (A): 電流が数ではありません"}},
    {"current above the channel's",
     [](StepProgram& p) { first(p).value = 30.001; },
     {"ステップ 1 (A): 電流 30.001 A がチャンネルの上限 30 A を超えます"}},
    {"current at the channel's", [](StepProgram& p) { first(p).value = 30; }, {}},
    {"C-rate above the channel's",
     [](StepProgram& p) {
       first(p).cRate = true;
       // 16 C × 2 Ah = 32 A; the limit applies to the resulting amps, and the message quotes
       // those, not the C figure.
       first(p).value = 16;
     },
     {"ステップ 1 (A): 電流 32 A がチャンネルの上限 30 A を超えます"}},
    {"C-rate without a rated capacity",
     [](StepProgram& p) {
       first(p).cRate = true;
       first(p).value = 0.5;
       // Without a rated capacity the C figure has no value in amps. Only that is reported, with
       // no second refusal for a current of 0 A, although 0.5 × 0 is 0.
       p.ratedAh = 0;
     },
     {"ステップ 1 (A): C レート (0.5 C) には定格容量 (rated) が要ります"}},
    {"power above the channel's",
     [](StepProgram& p) {
       // Only the kind and value change; the step keeps its 3 V end, so no refusal for a step that
       // never ends joins the expected one.
       first(p).kind = StepKind::CP;
       first(p).value = 150.5;
     },
     {"ステップ 1 (A): 電力 150.5 W がチャンネルの上限 150 W を超えます"}},
    {"negative power",
     [](StepProgram& p) {
       first(p).kind = StepKind::CP;
       first(p).value = -5;
     },
     {"ステップ 1 (A): 電力が負の値です (充電になり、負荷にはできません)"}},
    {"resistance above the range",
     [](StepProgram& p) {
       first(p).kind = StepKind::CR;
       // One unit of 0.01 Ω over the top of the range, so the value fits the units and only the
       // range rule applies.
       first(p).value = 500.01;
     },
     {"ステップ 1 (A): 抵抗 500.01 Ω が 0〜500 Ω の外です"}},
    {"negative resistance",
     [](StepProgram& p) {
       first(p).kind = StepKind::CR;
       // Unlike current and power, a negative resistance gets the range message, since the lower
       // bound is 0.
       first(p).value = -1;
     },
     {"ステップ 1 (A): 抵抗 -1 Ω が 0〜500 Ω の外です"}},
    {"resistance between the load's units",
     [](StepProgram& p) {
       first(p).kind = StepKind::CR;
       // Half way between 2.50 and 2.51 Ω, and well inside the range, so only the units rule
       // refuses it.
       first(p).value = 2.505;
     },
     {"ステップ 1 (A): 抵抗 2.505 Ω は負荷の 0.01 Ω 単位にありません"}},
    {"resistance on the load's units",
     [](StepProgram& p) {
       first(p).kind = StepKind::CR;
       // This is 407 units of 0.01 Ω, but 4.07 has no exact binary form, so the units check has to
       // tolerate floating-point rounding.
       first(p).value = 4.07;
     },
     {}},
    {"pulse shorter than two polls",
     [](StepProgram& p) { p.steps.push_back(StepMaker(StepKind::Pulse, 2).seconds(0.9)); },
     {"ステップ 3: パルス時間 0.9 s がポーリング 2 回分 (1 s) より短いです"}},
    {"pulse of two polls", [](StepProgram& p) { p.steps.push_back(StepMaker(StepKind::Pulse, 2).seconds(1)); }, {}},
    {"pulse above the channel's current",
     [](StepProgram& p) { p.steps.push_back(StepMaker(StepKind::Pulse, 31).seconds(1)); },
     {"ステップ 3: 電流 31 A がチャンネルの上限 30 A を超えます"}},
    {"step time shorter than two polls",
     [](StepProgram& p) { second(p).ends[0].value = 0.5; },
     {"ステップ 2 (B): ステップ時間 0.5 s がポーリング 2 回分 (1 s) より短いです"}},
    {"goto to no label",
     [](StepProgram& p) { first(p).ends = {voltageEnd(StepAction::Goto, "C")}; },
     {"ステップ 1 (A): goto の行き先のラベル「C」がありません"}},
    {"goto to a label", [](StepProgram& p) { first(p).ends = {voltageEnd(StepAction::Goto, "B")}; }, {}},
    {"loop to no label",
     [](StepProgram& p) { p.steps.push_back(StepMaker(StepKind::Loop, 2).target("C")); },
     {"ステップ 3: 戻り先のラベル「C」がありません"}},
    {"loop forward",
     [](StepProgram& p) { p.steps.insert(p.steps.begin() + 1, StepMaker(StepKind::Loop, 2).target("B")); },
     {"ステップ 2: 戻り先「B」がこのループより前にありません"}},
    {"loop without a count or a condition",
     [](StepProgram& p) { p.steps.push_back(StepMaker(StepKind::Loop).target("A")); },
     {"ステップ 3: 回数も条件 (until) もありません"}},
    {"loop with a condition only",
     [](StepProgram& p) {
       // No count is given, so the condition alone must be enough to make the loop valid.
       p.steps.push_back(StepMaker(StepKind::Loop).target("A").until(atLeast(StepQuantity::TestAh, 1)));
     },
     {}},
    {"loop count not whole",
     [](StepProgram& p) { p.steps.push_back(StepMaker(StepKind::Loop, 1.5).target("A")); },
     {"ステップ 3: 回数は 0 以上の整数です"}},
    {"duplicate label",
     [](StepProgram& p) { second(p).label = "A"; },
     {"ステップ 2 (A): ラベル「A」はほかのステップにもあります"}},
    {"label with a comma",
     [](StepProgram& p) { second(p).label = "B,1"; },
     {"ステップ 2 (B,1): ラベルにカンマ (,) は使えません"}},
    {"label with a space",
     [](StepProgram& p) { second(p).label = "B 1"; },
     {"ステップ 2 (B 1): ラベルに空白は使えません"}},
    {"label that reads as a comment",
     [](StepProgram& p) { second(p).label = "#B"; },
     {"ステップ 2 (#B): ラベルを # で始めることはできません"}},
    {"no steps", [](StepProgram& p) { p.steps.clear(); }, {"プログラム: ステップがありません"}},
    {"rest that never ends",
     [](StepProgram& p) { second(p).ends.clear(); },
     {"ステップ 2 (B): 終了条件がなく、止める安全制限 (最長時間) もないため、終わりません"}},
    {"rest that a lowest voltage cannot end",
     [](StepProgram& p) {
       second(p).ends.clear();
       // A rest draws no current, so a lowest voltage does not count as a way out, and the message
       // offers only the longest time.
       p.limits.lowestVolt = 2.5;
     },
     {"ステップ 2 (B): 終了条件がなく、止める安全制限 (最長時間) もないため、終わりません"}},
    {"rest that the longest time ends",
     [](StepProgram& p) {
       second(p).ends.clear();
       p.limits.longestSec = 3600;
     },
     {}},
    {"current that never ends",
     [](StepProgram& p) { first(p).ends.clear(); },
     {"ステップ 1 (A): 終了条件がなく、止める安全制限 (最低電圧、最長時間、最大容量) もないため、終わりません"}},
    {"current that the most Ah ends",
     [](StepProgram& p) {
       first(p).ends.clear();
       // At 1 A the 2 Ah are reached after two hours, so this limit ends a current step even with
       // no end of its own.
       p.limits.mostAh = 2;
     },
     {}},
    {"name with a line break",
     [](StepProgram& p) { p.name = "a\nb"; },
     {"プログラム: 名前に改行や制御文字は使えません"}},
    {"name not UTF-8", [](StepProgram& p) { p.name = "\xFF"; }, {"プログラム: 名前が UTF-8 の文字ではありません"}},
    {"stop reason with a tab",
     [](StepProgram& p) { first(p).ends = {voltageEnd(StepAction::Stop, "a\tb")}; },
     {"ステップ 1 (A): stop の理由に改行や制御文字は使えません"}},
    {"next with a target",
     [](StepProgram& p) { first(p).ends = {voltageEnd(StepAction::Next, "B")}; },
     {"ステップ 1 (A): next の終了条件に行き先があります"}},
    {"a value a rest does not use",
     [](StepProgram& p) { second(p).value = 1; },
     {"ステップ 2 (B): 休止のステップが使わない項目に値があります"}},
    {"pulse seconds on a current step",
     [](StepProgram& p) { first(p).seconds = 1; },
     {"ステップ 1 (A): 定電流のステップが使わない項目に値があります"}},
    {"ends on a loop",
     [](StepProgram& p) { p.steps.push_back(StepMaker(StepKind::Loop, 1).target("A").end(voltageEnd())); },
     {"ステップ 3: ループのステップが使わない項目に値があります"}},
    {"negative header figures",
     [](StepProgram& p) {
       // Two header faults give two refusals, rated capacity before longest time. No step is in C,
       // so the bad capacity is reported just once.
       p.ratedAh = -1;
       p.limits.longestSec = -1;
     },
     {"プログラム: 定格容量が負の値です", "プログラム: 最長時間が負の値です"}},
    {"several steps wrong, in order",
     [](StepProgram& p) {
       // The second step is spoiled first on purpose: the expected list still runs in step order,
       // whatever order the faults were made in.
       second(p).ends.clear();
       first(p).value = 40;
     },
     {"ステップ 1 (A): 電流 40 A がチャンネルの上限 30 A を超えます",
      "ステップ 2 (B): 終了条件がなく、止める安全制限 (最長時間) もないため、終わりません"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, ProgramChecks, ::testing::ValuesIn(kRefusals), RowName());

// The channel's own settings bound it, with the dialog's CR range.
TEST(ProgramChecks, TakeTheChannelsLimitsFromItsSettings) {
  ChannelSetting setting;
  setting.MaxAmp = 10;
  setting.MaxPower = 60;
  const ChannelCapacity capacity = channelCapacity(setting, 250);
  EXPECT_EQ(capacity.maxAmp, 10);
  EXPECT_EQ(capacity.maxPowerW, 60);
  EXPECT_EQ(capacity.minOhm, 0);
  EXPECT_EQ(capacity.maxOhm, 500);
  EXPECT_EQ(capacity.pollPeriodMs, 250);
  StepProgram program = base();
  // 12 A would pass on the fixed 30 A capacity, so this refusal shows that the limit comes from
  // the settings.
  program.steps[0].value = 12;
  EXPECT_EQ(programRefusals(program, capacity),
            std::vector<std::string>{"ステップ 1 (A): 電流 12 A がチャンネルの上限 10 A を超えます"});

  // A settings file edited by hand: the model bounds it still, and a model
  // that is none takes nothing.
  setting.MaxPower = 900;
  setting.UseModel = 1;
  EXPECT_EQ(channelCapacity(setting, 250).maxPowerW, 300);
  // The object still holds 10 A and 900 W from above, yet both limits must come out as 0.
  setting.UseModel = 7;
  EXPECT_EQ(channelCapacity(setting, 250).maxAmp, 0);
  EXPECT_EQ(channelCapacity(setting, 250).maxPowerW, 0);
}

// The example of every part can run on a 3710A.
TEST(ProgramChecks, AcceptTheExampleOfEveryPart) {
  // Some values rest on derived bounds: 0.5 C of 2.5 Ah is 1.25 A, and the 1.5 s pulse is longer
  // than two polls of 500 ms.
  EXPECT_EQ(programRefusals(everyPartProgram(), k3710A), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvora::test
