/*
 * Hands FileReport values built in memory to the text and JSON writers and checks what comes out:
 * text by exact or partial string match, JSON by parsing it back with Qt and looking up keys. The
 * builders stack: gradedReport and gapReport start from twoAlarmReport, and correctedReport starts
 * from gradedReport, so a figure changed at the bottom also changes what the tests above it must
 * expect. Every builder returns a fresh value, so a test may alter its copy freely. The last part
 * checks how jsonString escapes control characters and bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <sstream>

#include "report/cli/report_json.h"
#include "report/cli/report_text.h"
#include "support/case_names.h"

namespace kelvora::report {
namespace {

// The base report, with figures that agree with each other: 23:30:00 to 00:31:10 across midnight
// is 1 h 1 min 10 s, the 3670 s of the duration. The test clock is one second ahead, so a writer
// that mixed up duration and elapsed time would show it.
FileReport twoAlarmReport() {
  RunSummary s;
  s.start = "2024/05/01 23:30:00";
  s.end = "2024/05/02 00:31:10";
  s.durationSec = 3670;
  s.elapsedSec = 3671;    // the test clock counts its own seconds
  s.capacityAh = 2.0385;  // rounds half away from zero
  s.energyWh = 23.7771;
  s.meanAmps = 2;
  s.startVolts = 12.6;
  // A half at the third decimal as well, shown as 9.944. The JSON carries this voltage rounded to
  // 9.944 too, while its capacity keeps all of 2.0385.
  s.finalVolts = 9.9435;
  s.minVolts = 9.9;
  s.endVoltage = 10;
  s.endVoltageReached = true;
  // Keyed by alarm code, with the number of lines and the time of the first one. Code 10 has a
  // text and code 99 has none, which the text report shows as "-"; 9 and 1 cover both "lines" and
  // "line".
  s.alarms[10] = {9, "2024/05/01 23:46:50"};
  s.alarms[99] = {1, "2024/05/01 23:50:00"};
  s.lines = 368;
  // The last value is the count of skipped lines, the 2 in "368 read, 2 skipped".
  return {"cellA.csv", s, {}, 2};
}

// Compares the whole output, so a row that is added, moved or aligned differently fails here,
// while the other tests of a full report look only for their own rows.
TEST(TextReport, ShowsEveryFigureWithItsUnit) {
  std::ostringstream out;
  writeTextReport(out, twoAlarmReport());
  EXPECT_EQ(out.str(),
            "cellA.csv\n"
            "  start         2024/05/01 23:30:00\n"
            "  end           2024/05/02 00:31:10\n"
            "  duration      1:01:10\n"
            "  elapsed       1:01:11, the test clock of the last line\n"
            "  capacity      2.039 Ah\n"
            "  energy        23.777 Wh, from V x I of each line\n"
            "  mean current  2.000 A, while the load was on\n"
            "  voltage       start 12.600 V, final 9.944 V, minimum 9.900 V\n"
            "  end voltage   10.000 V, reached\n"
            "  alarms        10 OverHeat, 9 lines, first at 2024/05/01 23:46:50\n"
            "                99 -, 1 line, first at 2024/05/01 23:50:00\n"
            "  lines         368 read, 2 skipped\n");
}

TEST(TextReport, ShortTestsShowFourSignificantDigitsOfCapacityAndEnergy) {
  FileReport report = twoAlarmReport();
  // Three decimals would leave 0.097, only two significant digits, so the writer goes on to
  // 0.09712. The energy of 1.23456 already has four digits at three decimals and stays at 1.235.
  report.summary->capacityAh = 0.0971234;
  report.summary->energyWh = 1.23456;
  std::ostringstream out;
  writeTextReport(out, report);
  EXPECT_NE(out.str().find("  capacity      0.09712 Ah\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  energy        1.235 Wh"), std::string::npos) << out.str();
}

// Without a summary the error row stands in place of all figures, and the skipped count is still
// given.
TEST(TextReport, AFileWithoutUsableLinesSaysSo) {
  std::ostringstream out;
  writeTextReport(out, {"other.csv", std::nullopt, {}, 7});
  EXPECT_EQ(out.str(), "other.csv\n  error         no usable line (7 skipped)\n");
}

TEST(TextReport, AFileWhoseTimeGoesBackNamesTheLine) {
  FileReport report{"back.csv", std::nullopt, {}, 0};
  // The summary is empty here as well, so this line number must win over the "no usable line"
  // message.
  report.timeBackAtLine = 3;
  std::ostringstream out;
  writeTextReport(out, report);
  EXPECT_EQ(out.str(),
            "back.csv\n  error         time goes back at line 3, the lines are not in time order (0 skipped)\n");
}

// The two flags go into the report, and line is the wording expected after the end voltage in the
// text.
struct EndVoltageWordsCase {
  const char* name;
  bool reached;
  bool belowOnlyWithAlarm;
  const char* line;
  // Lets GoogleTest print the case's name for a parameter instead of its raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const EndVoltageWordsCase& c) { return os << c.name; }
};

class EndVoltageWords : public ::testing::TestWithParam<EndVoltageWordsCase> {};

// The voltages stay those of twoAlarmReport, with a minimum of 9.9 V under the end voltage of 10 V
// in every case. "Not reached" is still expected when the flag is false, so the words must come
// from the flags and not from comparing voltages again.
TEST_P(EndVoltageWords, SayReachedOnlyWhenItWas) {
  const EndVoltageWordsCase& c = GetParam();
  FileReport report = twoAlarmReport();
  report.summary->endVoltageReached = c.reached;
  report.summary->belowEndOnlyWithAlarm = c.belowOnlyWithAlarm;
  std::ostringstream out;
  writeTextReport(out, report);
  // The closing line break matters: "not reached" is also the start of the longer wording about
  // alarms, and without the break the short case would accept the long row.
  EXPECT_NE(out.str().find(std::string("  end voltage   10.000 V, ") + c.line + "\n"), std::string::npos) << out.str();

  std::ostringstream json;
  writeJsonReport(json, {report});
  const QJsonObject a = QJsonDocument::fromJson(QByteArray::fromStdString(json.str())).object()["files"][0].toObject();
  EXPECT_EQ(a["end_voltage_reached"].toBool(), c.reached);
  EXPECT_EQ(a["end_voltage_below_only_with_alarm"].toBool(), c.belowOnlyWithAlarm);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndVoltageWords,
                         ::testing::Values(EndVoltageWordsCase{"reached", true, false, "reached"},
                                           EndVoltageWordsCase{"not reached", false, false, "not reached"},
                                           EndVoltageWordsCase{"below only with an alarm", false, true,
                                                               "not reached: below it only on lines with an alarm"}),
                         kelvora::test::RowName());

// Two gaps at a sample period of 1 s, both over the 10 periods named in the text. The first lasts
// ten days, 864000 s, and must read 240:00:00: hours run on and do not turn into days. The
// argument sets whether further gaps were left unlisted.
FileReport gapReport(bool more) {
  FileReport report = twoAlarmReport();
  report.summary->samplePeriodSec = 1;
  report.summary->gaps = {{"2024/05/01 23:40:00", "2024/05/11 23:40:00", 864000},
                          {"2024/05/11 23:50:00", "2024/05/11 23:50:30", 30}};
  report.summary->moreGaps = more;
  return report;
}

TEST(TextReport, NamesEachGapWithItsLength) {
  std::ostringstream out;
  writeTextReport(out, gapReport(true));
  // The searched text runs on into the "lines" row, so the gap rows must end directly before it
  // with nothing in between.
  EXPECT_NE(out.str().find("  gaps          240:00:00 from 2024/05/01 23:40:00 to 2024/05/11 23:40:00\n"
                           "                0:00:30 from 2024/05/11 23:50:00 to 2024/05/11 23:50:30\n"
                           "                more gaps not listed\n"
                           "                each longer than 10 sample periods of 0:00:01; the figures integrate "
                           "across them\n"
                           "  lines         368 read"),
            std::string::npos)
      << out.str();

  // A report without gaps must not mention them at all, not even with a heading.
  std::ostringstream plain;
  writeTextReport(plain, twoAlarmReport());
  EXPECT_EQ(plain.str().find("gaps"), std::string::npos);
}

TEST(JsonReport, CarriesTheGapsAndWhereTimeWentBack) {
  FileReport back{"back.csv", std::nullopt, {}, 0};
  back.timeBackAtLine = 3;
  std::ostringstream out;
  writeJsonReport(out, {gapReport(false), back});
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  // Stops here on broken JSON, because look-ups in an empty document give default values and would
  // bury the parse error under unrelated failures.
  ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
  const QJsonObject a = doc.object()["files"][0].toObject();
  EXPECT_EQ(a["sample_period_s"].toInt(), 1);
  EXPECT_FALSE(a["more_gaps"].toBool());
  const QJsonArray gaps = a["gaps"].toArray();
  ASSERT_EQ(gaps.size(), 2);
  EXPECT_EQ(gaps[0].toObject()["from"].toString(), "2024-05-01T23:40:00");
  EXPECT_EQ(gaps[0].toObject()["to"].toString(), "2024-05-11T23:40:00");
  EXPECT_EQ(gaps[0].toObject()["seconds"].toInt(), 864000);
  EXPECT_EQ(gaps[0].toObject()["duration"].toString(), "240:00:00");
  const QJsonObject b = doc.object()["files"][1].toObject();
  EXPECT_EQ(b["error"].toString(), "time goes back at line 3, the lines are not in time order");
  EXPECT_EQ(b["time_back_at_line"].toInt(), 3);
}

// cellA.csv with two pulses in its IR file and its results line: ended at
// its capacity, graded by capacity and resistance.
FileReport gradedReport() {
  FileReport report = twoAlarmReport();
  CellGrading& g = report.grading;
  g.resistance.path = "cellA_IR.csv";
  g.resistance.read = true;
  // Each pulse holds current and voltage at two loads, and its resistance follows from them:
  // (12.345 - 12.245) V / (3 - 1) A = 50 mOhm, and (11.5 - 11.389) V / 2 A = 55.5 mOhm. The
  // elapsed times are one second ahead of the wall clock, as in the base report.
  g.resistance.pulses = {{"2024/05/01", "23:40:00", "0:10:01", 1, 12.345, 3, 12.245, 50},
                         {"2024/05/02", "00:20:00", "0:50:01", 1, 11.5, 3, 11.389, 55.5}};
  // Count, first, last and sum. The mean is not stored: 105.5 / 2 gives the 52.75 mOhm the tests
  // expect.
  g.resistance.figures = {2, 50, 55.5, 105.5};
  TestResult r;
  r.end = EndReason::Capacity;
  r.ratedAh = 2.2;
  r.passPercent = 90;
  r.resistanceLimitMilliohm = 60;
  g.result = r;
  // Set by hand, so it has to agree with the criteria above: 90 % of 2.2 Ah is 1.98 Ah, which
  // 2.0385 Ah meets, and a mean of 52.75 mOhm is under the limit of 60.
  g.grade = Grade::Pass;
  return report;
}

struct GradingTextCase {
  const char* name;
  // A function and not a finished report, so that plain builders and lambdas both fit and the
  // report is built when its test runs.
  std::function<FileReport()> report;
  const char* rows;  // what follows the end voltage row
  friend std::ostream& operator<<(std::ostream& os, const GradingTextCase& c) { return os << c.name; }
};

class GradingText : public ::testing::TestWithParam<GradingTextCase> {};

// The rows must fill the space between the end voltage and the alarms exactly. With empty rows the
// alarms have to follow at once, which is how the "no grading" case shows that nothing is written.
TEST_P(GradingText, FollowsTheEndVoltage) {
  std::ostringstream out;
  writeTextReport(out, GetParam().report());
  const std::string endVoltage = "  end voltage   10.000 V, reached\n";
  EXPECT_NE(out.str().find(endVoltage + GetParam().rows + "  alarms"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GradingText,
    ::testing::Values(
        GradingTextCase{"graded", gradedReport,
                        "  end reached   capacity\n"
                        "  resistance    first 50.00 mOhm, last 55.50 mOhm, mean 52.75 mOhm, 2 pulses\n"
                        "  grade         pass: capacity 2.039 Ah, needs 1.980 Ah (90 % of 2.200 Ah): met; mean "
                        "resistance 52.75 mOhm, limit 60.00 mOhm: met\n"},
        GradingTextCase{"failed on resistance",
                        [] {
                          FileReport report = gradedReport();
                          // The first pulse equals this limit, but the mean of 52.75 mOhm is above
                          // it. The capacity is still met, so one missed criterion is enough for a
                          // fail.
                          report.grading.result->resistanceLimitMilliohm = 50;
                          report.grading.grade = Grade::Fail;
                          return report;
                        },
                        "  end reached   capacity\n"
                        "  resistance    first 50.00 mOhm, last 55.50 mOhm, mean 52.75 mOhm, 2 pulses\n"
                        "  grade         fail: capacity 2.039 Ah, needs 1.980 Ah (90 % of 2.200 Ah): met; mean "
                        "resistance 52.75 mOhm, limit 50.00 mOhm: not met\n"},
        GradingTextCase{
            "IR file only",
            [] {
              FileReport report = gradedReport();
              // The grade field still says Pass here, yet no grade row is expected: without a
              // results line neither the end reached nor a grade is shown.
              report.grading.result.reset();
              report.grading.resistance.skippedLines = 1;
              return report;
            },
            "  resistance    first 50.00 mOhm, last 55.50 mOhm, mean 52.75 mOhm, 2 pulses, 1 line skipped\n"},
        GradingTextCase{"ended by hand without IR file or criteria",
                        [] {
                          FileReport report = gradedReport();
                          report.grading.resistance = {};
                          // A default result has no end reason and no criteria. Because a result
                          // exists, the missing resistance file gets a row of its own, unlike in a
                          // report without any grading.
                          report.grading.result = TestResult{};
                          report.grading.grade = Grade::None;
                          return report;
                        },
                        "  end reached   none, ended by hand\n"
                        "  resistance    no internal-resistance file\n"
                        "  grade         none: no criteria\n"},
        GradingTextCase{"no grading", twoAlarmReport, ""}),
    kelvora::test::RowName());

TEST(JsonReport, CarriesTheResistanceTheEndReachedAndTheGrade) {
  std::ostringstream out;
  writeJsonReport(out, {gradedReport(), twoAlarmReport()});
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
  const QJsonObject a = doc.object()["files"][0].toObject();
  EXPECT_EQ(a["resistance_file"].toString(), "cellA_IR.csv");
  EXPECT_EQ(a["resistance_pulses"].toInt(), 2);
  EXPECT_DOUBLE_EQ(a["resistance_first_mohm"].toDouble(), 50);
  EXPECT_DOUBLE_EQ(a["resistance_last_mohm"].toDouble(), 55.5);
  EXPECT_DOUBLE_EQ(a["resistance_mean_mohm"].toDouble(), 52.75);
  const QJsonObject pulse = a["pulses"][1].toObject();
  EXPECT_EQ(pulse["time"].toString(), "2024-05-02T00:20:00");
  EXPECT_EQ(pulse["elapsed"].toString(), "0:50:01");
  EXPECT_DOUBLE_EQ(pulse["voltage2_v"].toDouble(), 11.389);
  EXPECT_DOUBLE_EQ(pulse["resistance_mohm"].toDouble(), 55.5);
  EXPECT_EQ(a["end_reached"].toString(), "capacity");
  EXPECT_DOUBLE_EQ(a["rated_ah"].toDouble(), 2.2);
  EXPECT_DOUBLE_EQ(a["pass_percent"].toDouble(), 90);
  EXPECT_DOUBLE_EQ(a["resistance_limit_mohm"].toDouble(), 60);
  EXPECT_EQ(a["grade"].toString(), "pass");
  // Worked out by the writer from the rated capacity and the percentage: 2.2 × 0.90 = 1.98.
  EXPECT_DOUBLE_EQ(a["capacity_needed_ah"].toDouble(), 1.98);
  EXPECT_TRUE(a["capacity_met"].toBool());
  EXPECT_TRUE(a["resistance_met"].toBool());
  const QJsonObject b = doc.object()["files"][1].toObject();
  // The keys must be absent, not merely null or false, so contains() is asked and not the value.
  for (const char* key : {"resistance_file", "resistance_pulses", "pulses", "end_reached", "grade", "capacity_met"})
    EXPECT_FALSE(b.contains(key)) << key;
}

// cellA.csv as a warm lead-acid cell graded on its capacity at 25 °C: 2.0385 Ah
// at 30 °C and the 10-hour rate, 2.0385 / (1 + 0.006 × 5) = 1.97913 Ah, short of
// the 1.980 Ah its 90 % of 2.2 Ah needs.
FileReport correctedReport() {
  FileReport report = gradedReport();
  TestResult& r = *report.grading.result;
  r.capacityAh = 2.0385;
  r.at25 = CapacityAt25{30, 0.006, 2.0385 / 1.03};
  // Decides the outcome: the measured 2.0385 Ah would meet the 1.98 Ah needed, while the 1.97913
  // Ah at 25 °C does not.
  r.gradedOnC25 = true;
  report.grading.grade = Grade::Fail;
  return report;
}

TEST(TextReport, GivesTheCapacityAt25BesideTheMeasuredOneAndGradesOnIt) {
  std::ostringstream out;
  writeTextReport(out, correctedReport());
  EXPECT_NE(out.str().find("  capacity      2.039 Ah\n"
                           "  at 25 degC    1.979 Ah, from 30 degC with lambda 0.006 per degC, the grade goes by it\n"
                           "  energy "),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("  grade         fail: capacity at 25 degC 1.979 Ah, needs 1.980 Ah (90 % of 2.200 Ah): "
                           "not met; mean"),
            std::string::npos)
      << out.str();
  std::ostringstream plain;
  writeTextReport(plain, gradedReport());
  EXPECT_EQ(plain.str().find("25 degC"), std::string::npos) << plain.str();
}

TEST(JsonReport, GivesTheCapacityAt25BesideTheMeasuredOne) {
  std::ostringstream out;
  writeJsonReport(out, {correctedReport(), gradedReport()});
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
  const QJsonObject a = doc.object()["files"][0].toObject();
  // The expected value is rounded to five decimals, so the tolerance is half a unit of the fifth.
  EXPECT_NEAR(a["capacity_at_25_ah"].toDouble(), 1.97913, 0.000005);
  EXPECT_DOUBLE_EQ(a["capacity_at_25_from_c"].toDouble(), 30);
  EXPECT_DOUBLE_EQ(a["capacity_at_25_lambda"].toDouble(), 0.006);
  EXPECT_TRUE(a["graded_on_capacity_at_25"].toBool());
  EXPECT_FALSE(a["capacity_met"].toBool());
  // Searches the raw text because a parsed QJsonObject sorts its keys and loses the order in which
  // they were written.
  EXPECT_NE(out.str().find("\"capacity_ah\": 2.0385,\n      \"capacity_at_25_ah\": "), std::string::npos) << out.str();
  const QJsonObject b = doc.object()["files"][1].toObject();
  for (const char* key :
       {"capacity_at_25_ah", "capacity_at_25_from_c", "capacity_at_25_lambda", "graded_on_capacity_at_25"})
    EXPECT_FALSE(b.contains(key)) << key;
  EXPECT_TRUE(b["capacity_met"].toBool());
}

TEST(JsonReport, IsValidJsonWithTheSameFigures) {
  std::ostringstream out;
  // A name with a quote, a backslash, a byte that is not UTF-8 and a line break, each of which
  // would break the document if it were copied unescaped.
  FileReport failed{"bad \"name\"\\\xFF\n.csv", std::nullopt, {}, 3};
  writeJsonReport(out, {twoAlarmReport(), failed});
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << out.str();
  const QJsonArray files = doc.object()["files"].toArray();
  ASSERT_EQ(files.size(), 2);

  const QJsonObject a = files[0].toObject();
  EXPECT_EQ(a["file"].toString(), "cellA.csv");
  EXPECT_EQ(a["start"].toString(), "2024-05-01T23:30:00");
  EXPECT_EQ(a["end"].toString(), "2024-05-02T00:31:10");
  EXPECT_EQ(a["duration_s"].toInt(), 3670);
  EXPECT_EQ(a["duration"].toString(), "1:01:10");
  EXPECT_EQ(a["elapsed_s"].toInt(), 3671);
  EXPECT_EQ(a["elapsed"].toString(), "1:01:11");
  EXPECT_DOUBLE_EQ(a["capacity_ah"].toDouble(), 2.0385);  // full precision
  EXPECT_DOUBLE_EQ(a["energy_wh"].toDouble(), 23.7771);
  EXPECT_EQ(a["energy_from"].toString(), "voltage x current of each line");
  EXPECT_EQ(a["mean_current_over"].toString(), "the time the load was on");
  EXPECT_DOUBLE_EQ(a["voltage_final_v"].toDouble(), 9.944);
  EXPECT_TRUE(a["end_voltage_reached"].toBool());
  const QJsonArray alarms = a["alarms"].toArray();
  ASSERT_EQ(alarms.size(), 2);
  EXPECT_EQ(alarms[0].toObject()["code"].toInt(), 10);
  EXPECT_EQ(alarms[0].toObject()["text"].toString(), "OverHeat");
  EXPECT_EQ(alarms[0].toObject()["first"].toString(), "2024-05-01T23:46:50");
  EXPECT_EQ(a["lines_skipped"].toInt(), 2);

  const QJsonObject b = files[1].toObject();
  // The byte 0xFF comes back as the replacement character, and the other characters survive
  // unchanged.
  EXPECT_EQ(b["file"].toString(), QString::fromUtf8("bad \"name\"\\\uFFFD\n.csv"));
  EXPECT_EQ(b["error"].toString(), "no usable line");
  EXPECT_FALSE(b.contains("capacity_ah"));
}

// A broken sequence gives one replacement per byte, not one for the whole sequence, so two bad
// bytes become two and the three of a surrogate become three.
TEST(JsonString, KeepsUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(jsonString("日付 Ω"), "\"日付 Ω\"");
  EXPECT_EQ(jsonString("\x93\xFA"), "\"\\ufffd\\ufffd\"");             // CP932 bytes of 日
  EXPECT_EQ(jsonString("\xE6\x97"), "\"\\ufffd\\ufffd\"");             // a cut UTF-8 sequence
  EXPECT_EQ(jsonString("\xED\xA0\x80"), "\"\\ufffd\\ufffd\\ufffd\"");  // a surrogate
  EXPECT_EQ(jsonString(std::string("\t\0", 2)), "\"\\u0009\\u0000\"");
}

TEST(JsonReport, NoFilesGiveAnEmptyList) {
  std::ostringstream out;
  writeJsonReport(out, {});
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object()["files"].toArray().size(), 0);
}

}  // namespace
}  // namespace kelvora::report
