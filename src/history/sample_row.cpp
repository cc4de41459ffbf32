#include "history/sample_row.h"

#include <array>
#include <fstream>

#include "core/cell_grade.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "files/sample_resume.h"
#include "history/sha256.h"
#include "history/stored_path.h"
#include "results/cell_grading.h"
#include "results/sample_file.h"

namespace kelvora {

std::optional<FileDigest> digestOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  FileDigest digest;
  std::array<char, 1 << 16> buffer{};
  bool lineOpen = false;
  while (in) {
    in.read(buffer.data(), buffer.size());
    const std::string_view piece(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (piece.empty()) break;
    hash.add(piece);
    for (char c : piece) digest.lines += c == '\n' ? 1 : 0;
    lineOpen = piece.back() != '\n';
  }
  if (in.bad()) return std::nullopt;
  if (lineOpen) ++digest.lines;  // a last line without its end counts too
  digest.sha256 = hash.finishHex();
  return digest;
}

bool completeFromFile(TestRow& row, const FileDigest& digest, std::ostream& err,
                      const std::optional<HandedResult>& handed) {
  const std::string file = fileText(row);
  FileReport report = readSampleFile(file, false, err);
  if (!report.summary) return false;
  const CellGrading grading =
      handed ? cellGradingWith(file, report.firstStamp, *handed, err) : readCellGrading(file, report.firstStamp, err);
  takeTestFigures(*report.summary, grading);
  const RunSummary& s = *report.summary;
  if (row.firstLine.empty()) row.firstLine = report.firstStamp;
  if (row.started.empty()) row.started = historyStampOf(s.start);
  row.ended = historyStampOf(s.end);
  row.capacityAh = s.capacityAh;
  row.energyWh = s.energyWh;
  row.meanAmps = s.meanAmps;
  row.startVolts = s.startVolts;
  row.minVolts = s.minVolts;
  row.endVolts = s.finalVolts;
  if (grading.resistance.read && grading.resistance.figures.count > 0) {
    const ResistanceFigures& f = grading.resistance.figures;
    row.resistance = ResistanceSummary{f.first, f.last, f.mean(), f.count};
  }
  if (grading.result) {
    row.ratedAh = grading.result->ratedAh;
    if (row.endReason.empty()) row.endReason = std::string(endReasonText(grading.result->end));
  }
  if (row.endReason.empty() && s.endVoltageReached) row.endReason = std::string(endReasonText(EndReason::Voltage));
  row.grade = std::string(gradeText(grading.grade));
  if (!row.settings.known()) {
    const std::optional<std::string> first = firstDataLine(pathFromUtf8(file));
    if (const std::optional<TestSettings> settings = first ? settingsOfLine(*first) : std::nullopt)
      row.settings = *settings;
  }
  row.sha256 = digest.sha256;
  row.lineCount = digest.lines;
  row.state = TestState::Complete;
  return true;
}

}  // namespace kelvora
