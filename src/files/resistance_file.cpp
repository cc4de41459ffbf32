#include "files/resistance_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/numbers.h"
#include "files/leading_lines.h"
#include "files/resistance_format.h"
#include "files/sample_file_name.h"
#include "files/text_encoding.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

// The resistance is the eighth column.
constexpr std::ptrdiff_t kLastColumn = 7;
// The header in CP932 is shorter than this.
constexpr std::size_t kHeaderLimit = 256;

std::string twoDigits(int value) { return formatNumber(std::int64_t{value}, Pattern::Digits2); }

}  // namespace

std::string resistanceLine(const ResistanceReading& r) {
  std::string line;
  line.reserve(80);
  line += formatNumber(std::int64_t{r.at.year}, Pattern::Whole);
  line += '/' + twoDigits(r.at.month) + '/' + twoDigits(r.at.day);
  line += ',' + twoDigits(r.at.hour) + ':' + twoDigits(r.at.minute) + ':' + twoDigits(r.at.second);
  line += ',' + r.elapsed;
  for (double value : {r.amps1, r.volts1, r.amps2, r.volts2}) line += ',' + formatNumber(value, Pattern::Fixed3);
  line += ',' + formatNumber(r.milliohm, Pattern::Fixed2);
  return line;
}

ResistanceFile::ResistanceFile(fs::path programFolder, LineAppend append)
    : folder_(std::move(programFolder)), append_(std::move(append)) {}

void ResistanceFile::begin(const std::string& sampleBaseName) {
  fileName_ = resistanceFileName(sampleBaseName);
  judged_ = Judged::NotYet;
}

fs::path ResistanceFile::path() const { return folder_ / pathFromUtf8(fileName_); }

// A file that is not there yet is ours to make; one that is there must start
// with our header (a test taken up again goes on in its own file).
ResistanceFile::Judged ResistanceFile::judge() const {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path(), ec);
  if (fs::status_known(status) && !fs::exists(status)) return Judged::Ours;
  const std::optional<std::string> start = readLeadingLines(path(), kHeaderLimit);
  if (!start) return Judged::Foreign;
  const std::string firstLine = start->substr(0, start->find_first_of("\r\n"));
  const std::optional<std::string> text = cp932ToUtf8(firstLine);
  return text && *text == kResistanceHeader ? Judged::Ours : Judged::Foreign;
}

std::vector<double> ResistanceFile::readBack() const {
  std::vector<double> values;
  std::ifstream in(path(), std::ios::binary);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::exchange(header, false)) {
      const std::optional<std::string> text = cp932ToUtf8(line);
      if (!text || *text != kResistanceHeader) return {};
      continue;
    }
    // A line cut short by the program going away has no resistance column.
    const std::size_t comma = line.rfind(',');
    double value = 0;
    if (std::count(line.begin(), line.end(), ',') == kLastColumn &&
        parseDecimal(std::string_view(line).substr(comma + 1), value))
      values.push_back(value);
  }
  return values;
}

ResistanceFile::Result ResistanceFile::add(const ResistanceReading& reading) {
  if (judged_ == Judged::NotYet) {
    judged_ = judge();
    if (judged_ == Judged::Foreign) return Result::Refused;
  }
  if (judged_ == Judged::Foreign) return Result::Skipped;
  std::error_code ec;
  const bool made = fs::exists(fs::symlink_status(path(), ec));
  bool unprotected = false;
  if (!made) {
    const std::int16_t header = append_(path(), kResistanceHeader);
    if (header == kLineFailed) return Result::Failed;
    unprotected = header == kLineUnprotected;
  }
  const std::int16_t line = append_(path(), resistanceLine(reading));
  return line == kLineAppended && !unprotected ? Result::Written : Result::Failed;
}

}  // namespace kelvora
