#include "grading_words.h"

#include <algorithm>
#include <numeric>

#include "core/cell_grade.h"
#include "core/numbers.h"
#include "report/cli/report_words.h"
#include "results/figure_text.h"

namespace kelvora::report {
namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString milliohm(double value) { return text(formatNumber(value, Pattern::Fixed2)); }
const QString kNone = QStringLiteral("-");

int gradeRank(Grade grade) {
  switch (grade) {
    case Grade::Pass: return 0;
    case Grade::Fail: return 1;
    case Grade::None: break;
  }
  return 2;
}

}  // namespace

bool anyResistance(const std::vector<DrawnFile>& files) {
  return std::any_of(files.begin(), files.end(), [](const DrawnFile& f) { return f.grading.resistance.read; });
}

bool anyResult(const std::vector<DrawnFile>& files) {
  return std::any_of(files.begin(), files.end(), [](const DrawnFile& f) { return f.grading.result.has_value(); });
}

std::array<QString, 3> resistanceCells(const CellGrading& grading) {
  const ResistanceFigures& r = grading.resistance.figures;
  if (r.count == 0) return {kNone, kNone, kNone};
  return {milliohm(r.first), milliohm(r.last), milliohm(r.mean())};
}

QString endCell(const CellGrading& grading) {
  if (!grading.result) return kNone;
  if (grading.result->end == EndReason::None) return QStringLiteral("手動終了");
  return text(endReasonText(grading.result->end));
}

QString gradeCell(const CellGrading& grading) {
  return grading.grade == Grade::None ? kNone : text(gradeText(grading.grade));
}

QStringList resistanceEntries(const CellGrading& grading) {
  QStringList entries;
  const ResistanceFigures& r = grading.resistance.figures;
  if (!grading.resistance.read) {
    entries = {grading.resistance.otherTest.empty() ? QStringLiteral("なし（内部抵抗ファイルなし）")
                                                    : QStringLiteral("なし（別の試験の内部抵抗ファイル）")};
  } else if (r.count == 0) {
    entries = {QStringLiteral("なし（パルスなし）")};
  } else {
    entries = {QStringLiteral("初回 %1").arg(milliohm(r.first)), QStringLiteral("最終 %1").arg(milliohm(r.last)),
               QStringLiteral("平均 %1（パルス %2 回）").arg(milliohm(r.mean())).arg(r.count)};
  }
  // The pulses of the file are not those the program counted: no grade is given from them.
  if (!grading.pulsesDisagree.empty()) entries.append(QStringLiteral("結果の記録とパルスが一致しません"));
  return entries;
}

QStringList gradeEntries(const CellGrading& grading, double capacityAh) {
  if (!grading.result) return {kNone};
  const TestResult& r = *grading.result;
  const ResistanceFigures& ir = grading.resistance.figures;
  const CriteriaMet met = criteriaMet(r, capacityAh, ir);
  const bool onC25 = r.gradedOnC25 && r.at25;
  const auto verdict = [](bool ok) { return ok ? QStringLiteral("適合") : QStringLiteral("不適合"); };
  QStringList entries;
  if (met.capacity)
    entries << QStringLiteral("%1 %2 Ah（基準 %3 Ah 以上 = 定格 %4 Ah の %5 %）%6")
                   .arg(onC25 ? QStringLiteral("25 °C 換算容量") : QStringLiteral("容量"),
                        text(figureText(gradedCapacityAh(r, capacityAh))), text(figureText(met.neededAh)),
                        text(figureText(r.ratedAh)), text(formatShortDecimal(r.passPercent)), verdict(*met.capacity));
  if (met.resistance) {
    const QString measured =
        ir.count > 0 ? QStringLiteral("平均 %1 mΩ").arg(milliohm(ir.mean())) : QStringLiteral("測定なし");
    entries << QStringLiteral("内部抵抗 %1（基準 %2 mΩ 以下）%3")
                   .arg(measured, milliohm(r.resistanceLimitMilliohm), verdict(*met.resistance));
  }
  if (entries.isEmpty()) return {QStringLiteral("-（判定基準なし）")};
  entries.front().prepend(gradeCell(grading) + QStringLiteral("：　"));
  return entries;
}

QString gradingNote(const std::vector<DrawnFile>& files) {
  QStringList parts;
  if (anyResistance(files)) parts << QStringLiteral("内部抵抗 [mΩ] は電流パルスごとの (V1 − V2) / (I2 − I1)");
  if (anyResult(files))
    parts << QStringLiteral("判定は各セルの試験条件（定格容量 × 合格率、内部抵抗 平均の上限）による");
  return parts.join(QStringLiteral("。"));
}

std::vector<std::size_t> comparisonOrder(const std::vector<DrawnFile>& files) {
  std::vector<std::size_t> order(files.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int rankA = gradeRank(files[a].grading.grade);
    const int rankB = gradeRank(files[b].grading.grade);
    if (rankA != rankB) return rankA < rankB;
    return files[a].summary.capacityAh > files[b].summary.capacityAh;
  });
  return order;
}

}  // namespace kelvora::report
