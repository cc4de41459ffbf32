/*
 * Checks the reader and writer of the program text format against each other and against fixed
 * texts. Programs built in code go through programText and back through readProgramText, and must
 * come back equal. Hand-written texts are read and compared with programs built by StepMaker, and
 * damaged texts must give no program and a problem that starts as the table says. A last group
 * feeds cut and altered texts to the reader and asks only that it gives either a program or a
 * problem. The tables hold functions that build programs, so each program is made when its test
 * runs.
 */
#include "program/program_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "example_program.h"
#include "program/program_templates.h"
#include "step_builders.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

// What the writer gives is the text the README shows, and it reads back as the program.
TEST(ProgramText, WritesEveryPartAsTheFormatShowsAndReadsItBack) {
  EXPECT_EQ(programText(everyPartProgram()), kEveryPartText);
  // Reads the constant, not the writer's output, so a fault shared by writer and reader can't
  // hide: each is held to the same fixed text on its own.
  const ProgramReading reading = readProgramText(kEveryPartText);
  EXPECT_EQ(reading.problem, "");
  // Stops the test here when there is no program, because the next line dereferences it.
  ASSERT_TRUE(reading.program);
  EXPECT_EQ(*reading.program, everyPartProgram());
}

// The program is a function, so a row can name everyPartProgram directly or carry a lambda that
// sets single fields. PrintTo makes gtest show the row's name in place of the raw bytes of the
// struct.
struct RoundTripCase {
  const char* name;
  std::function<StepProgram()> program;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramTextRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Every figure, name and reason comes back exactly as it was.
TEST_P(ProgramTextRoundTrip, ReadsBackTheSameProgram) {
  const StepProgram program = GetParam().program();
  // The text in between is not compared with anything, so a change of wording in the format leaves
  // these cases alone as long as writer and reader change together.
  const ProgramReading reading = readProgramText(programText(program));
  ASSERT_TRUE(reading.program) << reading.problem;
  EXPECT_EQ(*reading.program, program);
}

// Leaves every other field of the program at its default. The braces at the call sites may hold
// StepMaker objects, because each converts to a Step through its conversion operator.
StepProgram withSteps(std::vector<Step> steps) {
  StepProgram program;
  program.steps = std::move(steps);
  return program;
}

// The empty braces leave the template's figures at their defaults.
StepProgram withTemplate(ProgramTemplate kind) { return templateProgram(kind, {}); }

using Q = StepQuantity;
using K = StepKind;

// Figures are compared exactly, not within a tolerance. 0.1 + 0.2 is the double
// 0.30000000000000004, so a writer that rounded it to 0.3 would give back a different program.
const RoundTripCase kRoundTrips[] = {
    {"every part", everyPartProgram},
    {"no steps", [] { return StepProgram{}; }},
    {"figures without a short decimal", [] { return withSteps({StepMaker(K::CC, 0.1 + 0.2)}); }},
    {"a very small and a very large figure",
     [] {
       StepProgram program = withSteps({StepMaker(K::CP, 1e-9)});
       program.ratedAh = 1e15;
       return program;
     }},
    {"spaces around the name and the reason",
     [] {
       // The fourth argument of atLeast goes to the end's target field, which carries the reason
       // when the action is Stop. The reason has one space before it and two after, and all three
       // must come back, as must those around the name.
       StepProgram program =
           withSteps({StepMaker(K::Rest).end(atLeast(Q::StepTime, 1, StepAction::Stop, " 終わり  "))});
       program.name = "  放電 試験 ";
       return program;
     }},
    {"labels that look like words of the format",
     [] {
       // A reader that looked for keywords without regard to their place would trip here: "end" is
       // a label and a loop target, "cc:" is a label that itself ends in a colon, and the last
       // loop jumps to its own label "until" and then has an until condition.
       return withSteps({StepMaker(K::CR, 2).label("end"), StepMaker(K::Loop, 1).label("cc:").target("end"),
                         StepMaker(K::Loop).label("until").target("until").until(atMost(Q::Voltage, 0))});
     }},
    {"a loop without a count", [] { return withSteps({StepMaker(K::Loop).target("a").until(atMost(Q::TestWh, -1))}); }},
    {"constant current", [] { return withTemplate(ProgramTemplate::ConstantCurrent); }},
    {"constant power", [] { return withTemplate(ProgramTemplate::ConstantPower); }},
    {"falling current", [] { return withTemplate(ProgramTemplate::FallingCurrent); }},
    {"rest and recover", [] { return withTemplate(ProgramTemplate::RestRecover); }},
    {"pulse map", [] { return withTemplate(ProgramTemplate::PulseMap); }},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTextRoundTrip, ::testing::ValuesIn(kRoundTrips), RowName());

// The text leaves out the version line, which the test puts in front, so every row is read as a
// complete program.
struct GoodCase {
  const char* name;
  std::string text;  // after the version line
  std::function<StepProgram()> program;
  friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramTextHandWritten : public ::testing::TestWithParam<GoodCase> {};

// A text written by hand reads as its program: units joined or apart, in any
// case, times in minutes or hours, comments, empty lines, tabs and CR LF.
TEST_P(ProgramTextHandWritten, ReadsAsItsProgram) {
  const ProgramReading reading = readProgramText("Kelvora program 1\n" + GetParam().text);
  ASSERT_TRUE(reading.program) << reading.problem;
  EXPECT_EQ(*reading.program, GetParam().program());
  EXPECT_EQ(reading.problem, "");
}

const GoodCase kHandWritten[] = {
    {"joined units", "cc 0.2C\ncp 5W\ncr 2.5ohm\npulse 1A for 10s\n",
     [] {
       // Only the current given in C sets cRate. Without that flag 0.2C would be the same step as
       // 0.2 A.
       return withSteps({StepMaker(K::CC, 0.2).cRate(), StepMaker(K::CP, 5), StepMaker(K::CR, 2.5),
                         StepMaker(K::Pulse, 1).seconds(10)});
     }},
    {"units in another case and the ohm sign", "cc 5 a\ncr 3 \u2126\ncr 4 OHM\n",
     [] {
       return withSteps({StepMaker(K::CC, 5), StepMaker(K::CR, 3), StepMaker(K::CR, 4)});
     }},
    {"no units where one is plain", "rated 3\ncp 5\nend voltage <= 3 next\npulse 2 0.5\n",
     [] {
       // The end line attaches to the step above it, here the cp step, not to the pulse that
       // follows. The pulse has neither units nor the word "for": its first number is the value,
       // its second the seconds.
       StepProgram program =
           withSteps({StepMaker(K::CP, 5).end(atMost(Q::Voltage, 3)), StepMaker(K::Pulse, 2).seconds(0.5)});
       program.ratedAh = 3;
       return program;
     }},
    {"minutes and hours", "limit time 2 h\nrest\nend time >= 10 min next\n",
     [] {
       // Times are held in seconds whatever unit the text uses: 10 min becomes 600 here, and 2 h
       // becomes 7200 in the limit below.
       StepProgram program = withSteps({StepMaker(K::Rest).end(atLeast(Q::StepTime, 600))});
       program.limits.longestSec = 7200;
       return program;
     }},
    {"comments empty lines tabs and CR LF",
     "# 放電\r\n\r\n\tA:\tcc\t1 A\r\n  # 終わり\r\n\t end voltage <= 3 V stop 終止\r\n",
     [] { return withSteps({StepMaker(K::CC, 1).label("A").end(atMost(Q::Voltage, 3, StepAction::Stop, "終止"))}); }},
    {"a stop without a reason", "rest\nend time >= 5 s stop\n",
     [] { return withSteps({StepMaker(K::Rest).end(atLeast(Q::StepTime, 5, StepAction::Stop))}); }},
    {"loops of each form", "a: rest\nloop a 2\nloop a until voltage <= 3 V\nloop a 4 until test-ah >= 1\n",
     [] {
       // A loop without a count keeps the value 0 that StepMaker starts with. The last form has
       // both a count and a condition, and neither may push out the other.
       return withSteps({StepMaker(K::Rest).label("a"), StepMaker(K::Loop, 2).target("a"),
                         StepMaker(K::Loop).target("a").until(atMost(Q::Voltage, 3)),
                         StepMaker(K::Loop, 4).target("a").until(atLeast(Q::TestAh, 1))});
     }},
    {"header lines after the steps", "rest\nname 後から\n",
     [] {
       // The name belongs to the program wherever it stands, so a header line below the first step
       // must not be taken for part of that step.
       StepProgram program = withSteps({StepMaker(K::Rest)});
       program.name = "後から";
       return program;
     }},
};

INSTANTIATE_TEST_SUITE_P(Texts, ProgramTextHandWritten, ::testing::ValuesIn(kHandWritten), RowName());

// A Windows editor's byte order mark goes before the version line.
TEST(ProgramText, SkipsAByteOrderMark) {
  // The three escaped bytes are the UTF-8 byte order mark. The K after \xBF is no hex digit, so
  // the escape ends there; a text starting with a letter from A to F would need the literal split.
  const ProgramReading reading = readProgramText("\xEF\xBB\xBFKelvora program 1\r\nrest\r\n");
  ASSERT_TRUE(reading.program) << reading.problem;
  EXPECT_EQ(reading.program->steps.size(), 1u);
}

struct DamagedCase {
  const char* name;
  std::string text;
  std::string problem;  // the start of the problem: its line, and what is wrong
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramTextDamaged : public ::testing::TestWithParam<DamagedCase> {};

// A text that is not a program gives no program, and names its first wrong
// line and what is wrong with it.
TEST_P(ProgramTextDamaged, NamesTheLineAndTheFault) {
  const ProgramReading reading = readProgramText(GetParam().text);
  EXPECT_FALSE(reading.program);
  // Compares only as many characters as the row gives, so a row may leave off the tail of a long
  // message. A message shorter than the row's still fails. The full problem is printed on a
  // mismatch.
  EXPECT_EQ(reading.problem.substr(0, GetParam().problem.size()), GetParam().problem) << reading.problem;
}

const std::string v = "Kelvora program 1\n";

// Several rows differ from a good text by one detail. 1.5 s and 3000000000 s get the same message,
// though the second is whole. The 400 digits are not quoted back. In the control character row the
// literal is split after \x01, since "\x01b" would be read as one longer escape.
const DamagedCase kDamaged[] = {
    {"empty", "", "1 行目: 最初の行が \"Kelvora program 1\" ではありません"},
    {"another version", "Kelvora program 2\nrest\n", "1 行目: 最初の行が"},
    {"charge", v + "rest\ncharge 1 A\n", "3 行目: 充電はできません"},
    {"constant voltage", v + "cv 4.2 V\n", "2 行目: 定電圧 (cv) はできません"},
    {"current without its unit", v + "cc 5\n", "2 行目: 「5」に単位 (A, C) がありません"},
    {"current in volts", v + "cc 5 V\n", "2 行目: 「5」に単位 (A, C) がありません"},
    {"joined wrong unit", v + "cc 5V\n", "2 行目: 「5V」の単位は A, C です"},
    {"no number", v + "cp abc W\n", "2 行目: 「abc」は数ではありません"},
    {"number too long to quote", v + "cp " + std::string(400, '9') + " W\n", "2 行目: この語は数ではありません"},
    {"missing number", v + "cr\n", "2 行目: 数がありません"},
    {"end before a step", v + "end voltage <= 3 V next\n", "2 行目: end の前にステップがありません"},
    {"unknown quantity", v + "rest\nend volts <= 3 next\n", "3 行目: 「volts」は量ではありません"},
    {"no quantity", v + "rest\nend\n", "3 行目: 量がありません"},
    {"wrong comparison", v + "rest\nend voltage = 3 V next\n", "3 行目: 比較は <= か >= です"},
    {"wrong action", v + "rest\nend voltage <= 3 V jump\n", "3 行目: 条件のあとは next, goto ラベル, stop 理由"},
    {"goto without a label", v + "rest\nend voltage <= 3 V goto\n", "3 行目: goto のあとに行き先のラベルがありません"},
    {"goto with two words", v + "rest\nend voltage <= 3 V goto a b\n", "3 行目: 「b」は余分です"},
    {"a word too many", v + "cc 1 A now\n", "2 行目: 「now」は余分です"},
    {"name twice", v + "name a\nname b\n", "3 行目: name は二度目です"},
    {"limit twice", v + "limit ah 1\nlimit ah 2\n", "3 行目: limit ah は二度目です"},
    {"longest time not whole", v + "limit time 1.5 s\n", "2 行目: limit time は秒の整数です"},
    {"longest time too long", v + "limit time 3000000000 s\n", "2 行目: limit time は秒の整数です"},
    {"unknown limit", v + "limit speed 3\n", "2 行目: limit のあとは voltage, time, ah"},
    {"sample without dv", v + "sample 0.01 V\n", "2 行目: sample のあとは dv と電圧です"},
    {"loop without a target", v + "loop\n", "2 行目: loop のあとに戻り先のラベルがありません"},
    {"loop count with a unit", v + "loop a 2x\n", "2 行目: 「2x」は数ではありません"},
    {"loop with a broken condition", v + "loop a until voltage 3\n", "2 行目: 比較は <= か >= です"},
    {"label alone", v + "A:\n", "2 行目: ラベルのあとにステップがありません"},
    {"empty label", v + ": cc 1 A\n", "2 行目: ラベルが空です"},
    {"unknown word", v + "discharge 1 A\n", "2 行目: 「discharge」はステップの種類でも項目でもありません"},
    {"not UTF-8", v + "rest\nname \xFF\xFE\n", "3 行目: UTF-8 の文字ではないバイトがあります"},
    {"control character",
     v + "name a\x01"
         "b\n",
     "2 行目: 制御文字があります"},
    {"lone CR inside a line", v + "rest\rcc 1 A\n", "2 行目: 制御文字があります"},
};

INSTANTIATE_TEST_SUITE_P(Texts, ProgramTextDamaged, ::testing::ValuesIn(kDamaged), RowName());

// Any bytes give a reading: every cut of a good text and every byte changed in
// it, read without a crash, and a program only with no problem.
TEST(ProgramText, ReadsEveryCutAndChangedByteWithoutFailing) {
  const std::string text = kEveryPartText;
  // Runs up to and including the full length, so both the empty text and the uncut one are read.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const ProgramReading reading = readProgramText(std::string_view(text).substr(0, cut));
    // Holds when exactly one of the two is there. A program with no problem compares true with
    // false and passes; a program with a problem compares true with true and fails, and so does
    // having neither.
    EXPECT_NE(reading.program.has_value(), !reading.problem.empty()) << cut;
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Each byte upsets something else: NUL is a control character, a newline splits a line, a
    // space splits a word, a colon can make a label, a minus can turn a sign, and 0x80 is a UTF-8
    // continuation byte that may not stand alone.
    for (const char byte : {'\0', '\n', ' ', ':', '-', '\x80'}) {
      // A fresh copy each time, so exactly one byte differs from the good text.
      std::string changed = text;
      changed[at] = byte;
      const ProgramReading reading = readProgramText(changed);
      EXPECT_NE(reading.program.has_value(), !reading.problem.empty()) << at;
    }
  }
}

// The end as the steps file names the end that was met.
TEST(ProgramText, WritesAnEndAsItsLineDoes) {
  // The expected text has no leading "end" word, and a Next with an empty target adds nothing
  // after the action. The braces follow the field order quantity, comparison, value, action,
  // target.
  EXPECT_EQ(stepEndText({StepQuantity::Voltage, StepComparison::AtMost, 11.8, StepAction::Next, ""}),
            "voltage <= 11.8 V next");
  // The same target field is written as a label after goto here and as the reason after stop
  // below.
  EXPECT_EQ(stepEndText({StepQuantity::VoltageDrop, StepComparison::AtLeast, 0.005, StepAction::Goto, "B"}),
            "drop >= 0.005 V goto B");
  EXPECT_EQ(stepEndText({StepQuantity::StepTime, StepComparison::AtLeast, 60, StepAction::Stop, "時間"}),
            "time >= 60 s stop 時間");
}

}  // namespace
}  // namespace kelvora::test
