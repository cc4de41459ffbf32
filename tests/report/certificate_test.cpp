// The certificate read back from the PDF as a reader sees it: every text whole
// and no two words on top of each other.
#include "certificate.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "drawn_files.h"
#include "files/text_encoding.h"
#include "pdf_words.h"
#include "results/pulse_map.h"
#include "results/sample_file.h"
#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::report::test {
namespace {

DrawnFile withAlarms() {
  DrawnFile f = discharge("alarms", 2.0, 2.0);
  f.summary.alarms[10] = {9, "2024/05/01 23:46:50"};
  f.summary.alarms[11] = {2, "2024/05/01 23:47:00"};
  f.summary.alarms[12] = {123, "2024/05/01 23:48:10"};
  f.summary.alarms[99] = {1, "2024/05/01 23:50:00"};
  return f;
}

DrawnFile withCapacity(const std::string& label, double capacityAh, double energyWh) {
  DrawnFile f = discharge(label, 2.0, 2.0);
  f.summary.capacityAh = capacityAh;
  f.summary.energyWh = energyWh;
  return f;
}

// A lost line: every line reads 0 V with its communication error.
DrawnFile deadLine() {
  DrawnFile f = discharge("dead", 2.0, 2.0, 10.5);
  f.summary.alarms[1] = {10, "2024/05/01 10:00:00"};
  f.summary.belowEndOnlyWithAlarm = true;
  return f;
}

DrawnFile withGap() {
  DrawnFile f = discharge("gap", 1.0, 240.0);
  f.summary.samplePeriodSec = 1;
  f.summary.gaps = {{"2024/05/01 10:00:01", "2024/05/11 10:00:01", 864000}};
  return f;
}

// A sample file of the lines given, written and read back as kelvora-report does.
DrawnFile readBack(const std::string& label, std::vector<std::string> lines) {
  const std::filesystem::path file = kelvora::test::freshTestFolder("report", "." + label) / (label + ".csv");
  lines.insert(lines.begin(), sampleHeader());
  kelvora::test::writeBytes(file, kelvora::test::cp932FileBytes(lines));
  std::ostringstream err;
  FileReport report = readSampleFile(kelvora::test::utf8Of(file), true, err);
  EXPECT_TRUE(report.summary) << err.str();
  return {label, report.path, report.summary.value_or(RunSummary{}), std::move(report.curve)};
}

// A file of a test with 試験条件: its IR file's figures, and its results line
// (end, criteria: 90 % of 4 Ah, at most 60 mΩ) with the grade it gives.
DrawnFile graded(const std::string& label, double capacityAh, ResistanceFigures resistance,
                 EndReason end = EndReason::Voltage) {
  DrawnFile f = withCapacity(label, capacityAh, capacityAh * 11);
  f.grading.resistance.read = true;
  f.grading.resistance.figures = resistance;
  TestResult r;
  r.end = end;
  r.ratedAh = 4;
  r.passPercent = 90;
  r.resistanceLimitMilliohm = 60;
  f.grading.result = r;
  TestOptions criteria;
  criteria.RatedAh = r.ratedAh;
  criteria.PassPercent = r.passPercent;
  criteria.ResistanceLimitMilliohm = r.resistanceLimitMilliohm;
  f.grading.grade = gradeOf(criteria, capacityAh, resistance);
  return f;
}

// A file with its cell's earlier tests, as --with-history gives them: the latest last.
DrawnFile withPast(DrawnFile f, std::vector<std::pair<std::string, double>> earlier, double ratedAh = 0) {
  f.past = CellPast{f.label, {}};
  for (const auto& [started, capacity] : earlier) {
    TestRow t;
    t.started = started;
    t.capacityAh = capacity;
    t.ratedAh = ratedAh;
    t.state = TestState::Complete;
    f.past->earlier.push_back({t, true});
  }
  return f;
}

// The same with a latest test of another kind under the cell's name: a lead-acid
// block at 5 A to 10.5 V.
DrawnFile withBlockLast(DrawnFile f) {
  TestRow t;
  t.started = "2024-04-05 10:00:00";
  t.capacityAh = 70.2;
  t.state = TestState::Complete;
  t.settings = {"CC", "5.000", "10.500"};
  f.past->earlier.push_back({t, false});
  return f;
}

// A test run by a program: the steps of its step file and their pulse map,
// its depth in % of ratedAh (none: in Ah).
DrawnFile withSteps(const std::string& label, std::vector<std::string> lines, double ratedAh = 0) {
  DrawnFile f = discharge(label, 1.0, 0.5);
  for (const std::string& line : lines) {
    StepRun run;
    std::string why;
    EXPECT_TRUE(parseStepLine(*utf8ToCp932(line), run, why)) << why;
    f.steps.push_back(run);
  }
  f.pulseMap = pulseMapOf(f.steps, ratedAh);
  return f;
}

const ResistanceFigures kLowResistance{3, 45.2, 47.9, 139.1};   // mean 46.37
const ResistanceFigures kHighResistance{3, 58.7, 66.0, 185.9};  // mean 61.97

const std::string kLongName(90, 'n');

struct CertificateCase {
  const char* name;
  std::function<std::vector<DrawnFile>()> files;
  int page;
  std::vector<QString> shown;   // each on one line of the page
  std::vector<QString> absent;  // on no line
  bool namesElided = false;     // a name too long for its room ends in "…"
  friend std::ostream& operator<<(std::ostream& os, const CertificateCase& c) { return os << c.name; }
};

class Certificate : public kelvora::test::SampleFiles, public ::testing::WithParamInterface<CertificateCase> {};

// Each text looked for is on one line, and no two words of that line overlap:
// a figure stays in its cell, a title clear of the date beside it.
TEST_P(Certificate, ShowsEveryTextWholeAndApart) {
  const CertificateCase& c = GetParam();
  std::string error;
  ASSERT_TRUE(writeCertificate(c.files(), path("cert.pdf"), error)) << error;
  const std::vector<PdfLine> lines = pdfLines(pdfWords(path("cert.pdf"), c.page));
  ASSERT_FALSE(lines.empty()) << "pdftotext (poppler-utils) missing?";
  QString page;
  for (const PdfLine& line : lines) page += line.text + '\n';
  for (const QString& text : c.shown) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const PdfLine& l) { return l.text.contains(text); });
    ASSERT_NE(line, lines.end()) << text.toStdString() << "\nnot on the page:\n" << page.toStdString();
    EXPECT_EQ(overlappingWords(line->words), QStringList()) << line->text.toStdString();
  }
  for (const QString& text : c.absent)
    EXPECT_FALSE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
  if (!c.namesElided) {
    EXPECT_FALSE(page.contains(QChar(0x2026))) << page.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Certificate,
    ::testing::Values(
        CertificateCase{
            "integration note",
            [] {
              return std::vector{discharge("cell1", 2.0, 2.0), discharge("cell2", 2.0, 1.8)};
            },
            1,
            {"平均容量 1.900 Ah （容量 [Ah] は各行の 測定電流、電力量 [Wh] は 測定電圧 × 測定電流 を時間で積分）"},
            {"容量 [Ah] と 電力量 [Wh]"}},
        CertificateCase{"three alarm kinds and an unknown code",
                        [] { return std::vector{withAlarms()}; },
                        1,
                        {"OverHeat（9 行、初回 2024/05/01 23:46:50）", "OverVolt（2 行、初回 2024/05/01 23:47:00）",
                         "OverPower（123 行、初回 2024/05/01 23:48:10）", "99（1 行、初回 2024/05/01 23:50:00）"},
                        {"-（"}},
        CertificateCase{
            "small figures in the table",
            [] {
              return std::vector{withCapacity("a", 0.0000004167, 0.000005), withCapacity("b", 0.0000002, 0.0000024)};
            },
            1,
            {"1 a 0.000 0.000 +35.14 0.000", "2 b 0.000 0.000 -35.14 0.000"},
            {}},
        CertificateCase{"small figures on the file page",
                        [] { return std::vector{withCapacity("a", 0.0000004167, 0.000005)}; },
                        1,
                        {"容量 [Ah] 0.000 （測定電流 の積分）", "電力量 [Wh] 0.000 （測定電圧 × 測定電流 の積分）"},
                        {}},
        CertificateCase{
            "huge figures beside a long name",
            [] {
              return std::vector{withCapacity(kLongName, 123456789.123, 98765432109.876), withCapacity("b", 1, 12)};
            },
            1,
            {"123456789.123", "98765432109.876", "+61728394.062 +100.00"},
            {},
            true},
        CertificateCase{"long file name beside the date",
                        [] { return std::vector{discharge(kLongName, 2.0, 2.0)}; },
                        1,
                        {"作成"},
                        {},
                        true},
        CertificateCase{"dead line in the comparison",
                        [] {
                          return std::vector{deadLine(), discharge("cell2", 2.0, 1.8)};
                        },
                        1,
                        {"未到達※", "※ 終止電圧を下回った行はすべてアラーム付き"},
                        {" 到達"}},
        CertificateCase{"dead line on its page",
                        [] { return std::vector{deadLine()}; },
                        1,
                        {"終止電圧 [V] 10.500 未到達（終止電圧を下回った行はすべてアラーム付き）"},
                        {" 到達"}},
        // The test clock ran a second ahead of the wall clock, and the load came
        // on two lines after the start.
        CertificateCase{"test clock and mean current on the file page",
                        [] { return std::vector{readBack("clock", kelvora::test::testClockRun(241, 2))}; },
                        1,
                        {"経過時間 0:04:02 （試験の時計）",
                         "平均電流 [A] 1.000 （Loadフラグ ON の間の時間平均。開始行と負荷 ON 前の行は含めない）"},
                        {"経過時間 0:04:01"},
                        // The page names the file by its path in the build's scratch
                        // folder, whose length is the checkout's.
                        true},
        CertificateCase{"test clock in the comparison",
                        [] {
                          return std::vector{readBack("a", kelvora::test::testClockRun(241, 2)),
                                             readBack("b", kelvora::test::testClockRun(120, 1))};
                        },
                        1,
                        {"0:04:02", "0:02:01"},
                        {"0:04:01", "0:02:00"}},
        CertificateCase{"graded comparison",
                        [] {
                          return std::vector{graded("a", 4.05, kLowResistance),
                                             graded("c", 3.85, kHighResistance, EndReason::Capacity),
                                             discharge("d", 2.0, 3.683)};
                        },
                        1,
                        // Units below their names, under the header's two rows.
                        {"容量 平均との差 差 電力量 内部抵抗 [mΩ]", "順位 ファイル 経過時間 終止電圧 終了理由 判定",
                         "[Ah] [Ah] [%] [Wh] 初回 最終 平均",
                         "1 a 4.050 +0.189 +4.90 44.550 0:00:00 未到達 45.20 47.90 46.37 終止電圧到達 合格",
                         "2 c 3.850 -0.011 -0.28 42.350 0:00:00 未到達 58.70 66.00 61.97 容量到達 不合格",
                         "3 d 3.683 -0.178 -4.61 0.000 0:00:00 未到達 - - - - -",
                         "内部抵抗 [mΩ] は電流パルスごとの (V1 − V2) / (I2 − I1)。判定は各セルの試験条件（定格容量 × "
                         "合格率、内部抵抗 平均の上限）による"},
                        {}},
        CertificateCase{"graded file page",
                        [] { return std::vector{graded("c", 3.85, kHighResistance, EndReason::Capacity)}; },
                        1,
                        {"内部抵抗 [mΩ] 初回 58.70、最終 66.00、平均 61.97（パルス 3 回）", "終了理由 容量到達",
                         "判定 不合格： 容量 3.850 Ah（基準 3.600 Ah 以上 = 定格 4.000 Ah の 90 %）適合",
                         "内部抵抗 平均 61.97 mΩ（基準 60.00 mΩ 以下）不適合"},
                        {"換算"}},
        // 3.85 Ah at 30 °C and the 10-hour rate: 3.85 / 1.03 = 3.738 Ah at 25 °C.
        CertificateCase{"lead-acid file page",
                        [] {
                          DrawnFile f = graded("c", 3.85, kHighResistance, EndReason::Capacity);
                          f.grading.result->at25 = CapacityAt25{30, 0.006, 3.85 / 1.03};
                          f.grading.result->gradedOnC25 = true;
                          return std::vector{f};
                        },
                        1,
                        {"容量 [Ah] 3.850", "25 °C 換算容量 [Ah] 3.738 （30 °C で測定、λ = 0.006 /°C。判定はこの値）",
                         "判定 不合格： 25 °C 換算容量 3.738 Ah（基準 3.600 Ah 以上 = 定格 4.000 Ah の 90 %）適合"},
                        {}},
        CertificateCase{"ended by hand without pulses or criteria",
                        [] {
                          DrawnFile f = graded("h", 3.0, {}, EndReason::None);
                          f.grading.result->ratedAh = 0;
                          f.grading.result->resistanceLimitMilliohm = 0;
                          f.grading.grade = Grade::None;
                          return std::vector{f};
                        },
                        1,
                        {"内部抵抗 [mΩ] なし（パルスなし）", "終了理由 手動終了", "判定 -（判定基準なし）"},
                        {}},
        CertificateCase{"IR file missing with a resistance limit",
                        [] {
                          DrawnFile f = graded("m", 3.7, {});
                          f.grading.resistance.read = false;
                          return std::vector{f};
                        },
                        1,
                        {"内部抵抗 [mΩ] なし（内部抵抗ファイルなし）", "判定 不合格： 容量 3.700 Ah",
                         "内部抵抗 測定なし（基準 60.00 mΩ 以下）不適合"},
                        {}},
        CertificateCase{"IR file only",
                        [] {
                          DrawnFile f = graded("r", 3.7, kLowResistance);
                          f.grading.result.reset();
                          f.grading.grade = Grade::None;
                          return std::vector{f, discharge("s", 2.0, 3.0)};
                        },
                        1,
                        {"内部抵抗 [mΩ]", "1 r 3.700 +0.350 +10.45 40.700 0:00:00 未到達 45.20 47.90 46.37",
                         "2 s 3.000 -0.350 -10.45 0.000 0:00:00 未到達 - - -",
                         "内部抵抗 [mΩ] は電流パルスごとの (V1 − V2) / (I2 − I1)"},
                        {"終了理由", "判定"}},
        // Files that left no grading keep the table and the file page as they were.
        CertificateCase{"no grading",
                        [] {
                          return std::vector{discharge("cell1", 2.0, 2.0), discharge("cell2", 2.0, 1.8)};
                        },
                        1,
                        {"順位 ファイル 容量 [Ah] 平均との差 [Ah] 差 [%] 電力量 [Wh] 経過時間 終止電圧"},
                        {"内部抵抗", "終了理由", "判定", "(V1"}},
        CertificateCase{"no grading on the file page",
                        [] { return std::vector{discharge("cell1", 2.0, 2.0)}; },
                        1,
                        {"終止電圧 [V] 10.000 未到達"},
                        {"内部抵抗", "終了理由", "判定"}},
        CertificateCase{
            "history in the comparison",
            [] {
              return std::vector{
                  withPast(discharge("cell1", 2.0, 2.0), {{"2024-01-05 10:00:00", 2.2}, {"2024-03-05 10:00:00", 2.1}}),
                  withPast(discharge("cell2", 2.0, 1.8), {}), discharge("cell3", 2.0, 1.9)};
            },
            1,
            {"順位 ファイル 容量 [Ah] 平均との差 [Ah] 差 [%] 電力量 [Wh] 経過時間 終止電圧 前回 [Ah] 前回比 [%]",
             "1 cell1 2.000 +0.100 +5.26 0.000 0:00:00 未到達 2.100 -4.76",
             "3 cell2 1.800 -0.100 -5.26 0.000 0:00:00 未到達 - -",
             "前回 [Ah] は同じセルの前回の試験の容量（試験の履歴から）、前回比 [%] はそれとの差"},
            {}},
        CertificateCase{
            "history beside grading in the comparison",
            [] {
              return std::vector{withPast(graded("a", 4.05, kLowResistance), {{"2024-03-05 10:00:00", 4.1}}),
                                 graded("c", 3.85, kHighResistance, EndReason::Capacity)};
            },
            1,
            {"1 a 4.050 +0.100 +2.53 44.550 0:00:00 未到達 45.20 47.90 46.37 終止電圧到達 合格 4.100 -1.22"},
            {}},
        // The previous test is the latest of the same kind; the other is named with its settings.
        CertificateCase{"a test of another kind is not the previous one",
                        [] {
                          return std::vector{
                              withBlockLast(withPast(discharge("cell1", 2.0, 2.0), {{"2024-03-05 10:00:00", 2.1}})),
                              discharge("cell2", 2.0, 1.8)};
                        },
                        1,
                        {"1 cell1 2.000 +0.100 +5.26 0.000 0:00:00 未到達 2.100 -4.76"},
                        {}},
        CertificateCase{
            "a test of another kind on the file page with its settings",
            [] {
              return std::vector{withBlockLast(withPast(discharge("cell1", 2.0, 2.0), {{"2024-03-05 10:00:00", 2.1}}))};
            },
            1,
            {"これまでの試験 2024-03-05 2.100 Ah、2024-04-05 70.200 Ah［CC 5.000 A, 終止 10.500 V］"},
            {}},
        CertificateCase{"history on the file page",
                        [] {
                          return std::vector{withPast(discharge("cell1", 2.0, 2.0),
                                                      {{"2024-01-05 10:00:00", 2.2}, {"2024-03-05 10:00:00", 2.1}},
                                                      2.5)};
                        },
                        1,
                        {"これまでの試験 2024-01-05 2.200 Ah（定格の 88.0 %）、2024-03-05 2.100 Ah（定格の 84.0 %）"},
                        {}},
        CertificateCase{"no earlier test on the file page",
                        [] { return std::vector{withPast(discharge("cell1", 2.0, 2.0), {})}; },
                        1,
                        {"これまでの試験 なし（セル cell1）"},
                        {}},
        CertificateCase{"no history without the flag",
                        [] {
                          return std::vector{discharge("cell1", 2.0, 2.0), discharge("cell2", 2.0, 1.8)};
                        },
                        1,
                        {},
                        {"前回", "これまでの試験"}},
        CertificateCase{"gap",
                        [] { return std::vector{withGap()}; },
                        1,
                        {"記録の途切れ 2024/05/01 10:00:01 から 240:00:00",
                         "（ファイル保存周期 0:00:01 の 10 倍を超える間隔。積分に含む）"},
                        {}},
        CertificateCase{"step table",
                        [] { return std::vector{withSteps("map", kelvora::test::pulseMapSteps(), 2.0)}; },
                        2,
                        {"放電試験成績書 map ステップ（10）", "番号 ラベル 種類 設定値 ステップ時間 終了条件",
                         "容量 電力量 試験容量 電圧 [V] 内部抵抗", "[Ah] [Wh] [Ah] 開始 終了 休止 [mΩ]",
                         "1 rest rest - 0:10:00 time >= 600 s next 0.00000 0.0000 0.00000 12.800 12.800 12.800 -",
                         "2 pulse pulse 5.000 A 0:00:10 time >= 10 s next 0.01389 0.1722 0.01389 12.550 12.540 - "
                         "50.00",
                         "10 pulse pulse 5.000 A 0:00:10 終止電圧",
                         "パルスマップ：各パルスの内部抵抗と、その直前の休止の開路電圧（3 点）", "放電深度 [%]",
                         "実線 内部抵抗 [mΩ]（左軸）", "破線 開路電圧 [V]（右軸）"},
                        {"放電量 [Ah]"}},
        CertificateCase{"steps named on the file page",
                        [] { return std::vector{withSteps("map", kelvora::test::pulseMapSteps(), 2.0)}; },
                        1,
                        {"試験プログラム 10 ステップ（ステップ表は次のページ、パルスマップ 3 点）", "1 / 2 ページ"},
                        {}},
        CertificateCase{"pulse map without a rated capacity",
                        [] { return std::vector{withSteps("map", kelvora::test::pulseMapSteps())}; },
                        2,
                        {"放電量 [Ah]"},
                        {"放電深度"}},
        CertificateCase{"steps without a pulse map",
                        [] {
                          const std::vector<std::string> all = kelvora::test::pulseMapSteps();
                          return std::vector{withSteps(
                              "cc", {all[3], all[4],
                                     kelvora::test::stepLine(6, "", "cr", "6.00", "2024/05/01 10:37:10",
                                                             "2024/05/01 10:40:00", "0:02:50", "手動終了", "0.01000",
                                                             "0.1200", "0.22389", "12.300", "12.200")})};
                        },
                        2,
                        {"放電試験成績書 cc ステップ（3）", "4 draw cc 1.000 A 0:12:00 ah >= 0.2 Ah next",
                         "6 - cr 6.00 Ω 0:02:50 手動終了"},
                        {"パルスマップ", "内部抵抗 [mΩ]（左軸）"}},
        CertificateCase{"no step page without steps",
                        [] { return std::vector{discharge("cell1", 2.0, 2.0)}; },
                        1,
                        {"1 / 1 ページ"},
                        {"ステップ", "試験プログラム"}}),
    kelvora::test::RowName());

// 合格 first, then 不合格, then the cells without a grade, each by capacity:
// the ranks follow that order, not the capacity alone.
class CertificateComparison : public kelvora::test::SampleFiles {};

TEST_F(CertificateComparison, RanksByGradeThenCapacity) {
  const std::vector<DrawnFile> files = {discharge("n", 2.0, 5.0), graded("f2", 4.5, kHighResistance),
                                        graded("p1", 3.7, kLowResistance), graded("p2", 4.2, kLowResistance),
                                        graded("f1", 3.0, kLowResistance)};
  std::string error;
  ASSERT_TRUE(writeCertificate(files, path("cert.pdf"), error)) << error;
  QStringList ranks;
  for (const PdfLine& line : pdfLines(pdfWords(path("cert.pdf"), 1)))
    if (line.words.size() > 2 && line.words[0].text.toInt() > 0)
      ranks << line.words[0].text + " " + line.words[1].text + " " + line.words.back().text;
  EXPECT_EQ(ranks, QStringList({"1 p2 合格", "2 p1 合格", "3 f2 不合格", "4 f1 不合格", "5 n -"}));
}

}  // namespace
}  // namespace kelvora::report::test
