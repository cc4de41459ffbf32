#pragma once
#include <QString>

#include <vector>

#include "certificate_table.h"
#include "results/steps_file.h"

namespace kelvora::report {

// The step table's text size in points: a little under the comparison's, for its thirteen columns.
inline constexpr double kStepTablePoints = 8;

// The certificate's step table: 番号, ラベル, 種類, 設定値, ステップ時間,
// 終了条件, 容量 [Ah], 電力量 [Wh], 試験容量 [Ah], 電圧 [V] (開始, 終了, 休止)
// and 内部抵抗 [mΩ]; widths are about millimetres of the 180 mm page.
std::vector<Column> stepColumns();

// One row per step in the columns' order, figures in the step file's patterns,
// "-" where a step has none.
std::vector<std::vector<QString>> stepRows(const std::vector<StepRun>& steps);

}  // namespace kelvora::report
