#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <vector>

#include "report/cli/run_report.h"

namespace kelvora::report {

// The certificate's words for a test's grading: its internal resistance, the end
// it reached and its grade, as the comparison's cells and the file page's rows.

// Whether any of the files has an IR file, and any a results line: the
// comparison shows the columns of each only then.
bool anyResistance(const std::vector<DrawnFile>& files);
bool anyResult(const std::vector<DrawnFile>& files);

// The first, last and mean resistance, "#0.00"; "-" for each without a pulse.
std::array<QString, 3> resistanceCells(const CellGrading& grading);
// endReasonText, "手動終了" for a test ended by hand, "-" without a results line.
QString endCell(const CellGrading& grading);
// "合格", "不合格", "-".
QString gradeCell(const CellGrading& grading);

// The file page's rows, for a file with grading: the resistance figures, and
// the grade with each criterion, the file's figure against it and whether it
// was met.
QStringList resistanceEntries(const CellGrading& grading);
QStringList gradeEntries(const CellGrading& grading, double capacityAh);

// The note under a comparison with the new columns: how the resistance is
// measured and what the grade is made of, each when its columns are shown;
// empty without them.
QString gradingNote(const std::vector<DrawnFile>& files);

// The comparison's order: 合格 first, then 不合格, then the files without a
// grade, each by capacity, highest first; files of equal rank keep their order.
std::vector<std::size_t> comparisonOrder(const std::vector<DrawnFile>& files);

}  // namespace kelvora::report
