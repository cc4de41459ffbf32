#include "core/cell_grade.h"

namespace kelvora {

Grade gradeOf(const TestOptions& options, double capacityAh, const ResistanceFigures& resistance) {
  const bool byCapacity = options.hasGrade();
  const bool byResistance = options.ResistanceLimitMilliohm > 0;
  if (!byCapacity && !byResistance) return Grade::None;
  const bool capacityOk = !byCapacity || capacityAh >= options.RatedAh * options.PassPercent / 100;
  const bool resistanceOk =
      !byResistance || (resistance.count > 0 && resistance.mean() <= options.ResistanceLimitMilliohm);
  return capacityOk && resistanceOk ? Grade::Pass : Grade::Fail;
}

std::string_view gradeText(Grade grade) {
  switch (grade) {
    case Grade::Pass: return "合格";
    case Grade::Fail: return "不合格";
    case Grade::None: break;
  }
  return {};
}

std::string_view endReasonText(EndReason reason) {
  switch (reason) {
    case EndReason::Voltage: return "終止電圧到達";
    case EndReason::Capacity: return "容量到達";
    case EndReason::Energy: return "電力量到達";
    case EndReason::Time: return "時間到達";
    case EndReason::Program: return "プログラム終了";
    case EndReason::Limit: return "安全制限到達";
    case EndReason::None: break;
  }
  return {};
}

}  // namespace kelvora
