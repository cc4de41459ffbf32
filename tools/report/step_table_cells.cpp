#include "step_table_cells.h"

#include "core/numbers.h"
#include "core/time_text.h"
#include "report/cli/step_table.h"

namespace kelvora::report {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
QString orDash(const std::optional<double>& value, Pattern pattern) {
  return value ? text(formatNumber(*value, pattern)) : QStringLiteral("-");
}

// The setpoint with its unit: "5.000 A", "25.0 W", "4.00 Ω"; "-" for a rest.
QString setpointCell(const StepRun& s) {
  if (!s.setpoint) return QStringLiteral("-");
  return text(setpointFigure(s) + " " + std::string(stepSetpointUnit(s.kind)));
}

}  // namespace

std::vector<Column> stepColumns() {
  const QString volts = QStringLiteral("電圧 [V]");
  return {{QStringLiteral("番号"), 8, Qt::AlignRight},
          {QStringLiteral("ラベル"), 13, Qt::AlignLeft, kStepTablePoints},
          {QStringLiteral("種類"), 10, Qt::AlignCenter},
          {QStringLiteral("設定値"), 14, Qt::AlignRight},
          {QStringLiteral("ステップ時間"), 17, Qt::AlignRight},
          {QStringLiteral("終了条件"), 30, Qt::AlignLeft},
          {QStringLiteral("容量 [Ah]"), 13, Qt::AlignRight},
          {QStringLiteral("電力量 [Wh]"), 13, Qt::AlignRight},
          {QStringLiteral("試験容量 [Ah]"), 14, Qt::AlignRight},
          {QStringLiteral("開始"), 12, Qt::AlignRight, kSmallestPoints, volts},
          {QStringLiteral("終了"), 12, Qt::AlignRight, kSmallestPoints, volts},
          {QStringLiteral("休止"), 12, Qt::AlignRight, kSmallestPoints, volts},
          {QStringLiteral("内部抵抗 [mΩ]"), 13, Qt::AlignRight}};
}

std::vector<std::vector<QString>> stepRows(const std::vector<StepRun>& steps) {
  std::vector<std::vector<QString>> rows;
  for (const StepRun& s : steps)
    rows.push_back({QString::number(s.number), s.label.empty() ? QStringLiteral("-") : text(s.label),
                    text(std::string(stepKindWord(s.kind))), setpointCell(s), text(durationText(s.seconds)),
                    text(s.endMet), text(formatDecimals(s.ah, 5)), text(formatDecimals(s.wh, 4)),
                    text(formatDecimals(s.testAh, 5)), text(formatNumber(s.startVolts, Pattern::Fixed3)),
                    text(formatNumber(s.endVolts, Pattern::Fixed3)), orDash(s.restVolts, Pattern::Fixed3),
                    orDash(s.milliohm, Pattern::Fixed2)});
  return rows;
}

}  // namespace kelvora::report
