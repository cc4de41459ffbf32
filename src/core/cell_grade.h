#pragma once
#include <string_view>

#include "core/test_options.h"

namespace kelvora {

enum class Grade { None, Pass, Fail };

// The grade of a test from its capacity and its internal-resistance figures,
// against the options' rated capacity, pass threshold and resistance limit. None
// when the options set neither criterion. A resistance limit with no pulse
// measured is a fail: the cell was not shown to meet it.
Grade gradeOf(const TestOptions& options, double capacityAh, const ResistanceFigures& resistance);

// "合格", "不合格", or empty for None.
std::string_view gradeText(Grade grade);

// The end a test reached, as the graph window and the certificate name it:
// "終止電圧到達", "容量到達", "電力量到達", "時間到達"; empty for None.
std::string_view endReasonText(EndReason reason);

}  // namespace kelvora
