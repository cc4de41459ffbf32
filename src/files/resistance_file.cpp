#include "files/resistance_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/numbers.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "files/leading_lines.h"
#include "files/resistance_format.h"
#include "files/sample_resume.h"
#include "files/test_files.h"
#include "files/text_encoding.h"
#include "files/unreadable_copy.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

// The resistance is the eighth column.
constexpr std::ptrdiff_t kLastColumn = 7;
// The header and the test's line in CP932 are shorter than this.
constexpr std::size_t kHeaderLimit = 256;
constexpr std::size_t kStampDigits = 14;  // YYYYMMDDhhmmss

// The file's first two lines in UTF-8; nothing when it cannot be read or is no CP932 text.
std::optional<std::vector<std::string>> leadingLines(const fs::path& path) {
  const std::optional<std::string> start = readLeadingLines(path, kHeaderLimit);
  if (!start) return std::nullopt;
  std::vector<std::string> lines;
  std::string_view rest = *start;
  while (!rest.empty() && lines.size() < 2) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::optional<std::string> text = cp932ToUtf8(rest.substr(0, end));
    if (!text) return std::nullopt;
    lines.push_back(*text);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + (rest.substr(end).starts_with("\r\n") ? 2 : 1));
  }
  return lines;
}

}  // namespace

std::string resistanceLine(const ResistanceReading& r) {
  std::string line;
  line.reserve(80);
  line += sampleStamp(r.at);
  line += ',' + r.elapsed;
  for (double value : {r.amps1, r.volts1, r.amps2, r.volts2}) line += ',' + formatNumber(value, Pattern::Fixed3);
  line += ',' + formatNumber(r.milliohm, Pattern::Fixed2);
  return line;
}

ResistanceLog::ResistanceLog(fs::path programFolder, LineAppend append)
    : folder_(std::move(programFolder)), append_(std::move(append)) {}

void ResistanceLog::begin(const std::string& sampleBaseName) {
  baseName_ = sampleBaseName;
  fileName_ = resistanceFileName(sampleBaseName);
  judged_ = Judged::NotYet;
}

fs::path ResistanceLog::path() const { return folder_ / pathFromUtf8(fileName_); }

std::optional<std::string> ResistanceLog::testStamp() const {
  return firstLineStamp(sampleFilePath(folder_, baseName_));
}

// A file that is not there yet is ours to make; one that is there must start
// with our header and name this test (a test taken up again goes on in its own
// file). A file of another test is moved aside, and ours made anew.
ResistanceLog::Judged ResistanceLog::judge(const std::string& stamp, const TimeRecord& now) const {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path(), ec);
  if (fs::status_known(status) && !fs::exists(status)) return Judged::Ours;
  const std::optional<std::vector<std::string>> lines = leadingLines(path());
  if (!lines || lines->empty() || (*lines)[0] != kResistanceHeader) return Judged::Foreign;
  const std::string ours = resistanceStartLine(stamp);
  if (lines->size() > 1 && (*lines)[1] == ours) return Judged::Ours;
  std::string started;
  if (lines->size() > 1 && (*lines)[1].starts_with(kResistanceStartLabel)) {
    for (char c : std::string_view((*lines)[1]).substr(kResistanceStartLabel.size()))
      if (c >= '0' && c <= '9') started += c;
  }
  const std::string tag = started.size() == kStampDigits ? "other-test-started-" + started.insert(8, 1, '-')
                                                         : "other-test-kept-" + keptNameStamp(now);
  return keepAside(path(), tag) ? Judged::Ours : Judged::Foreign;
}

std::vector<double> ResistanceLog::readBack() const {
  const std::optional<std::string> stamp = testStamp();
  std::vector<double> values;
  std::ifstream in(path(), std::ios::binary);
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (++number <= 2) {
      const std::optional<std::string> text = cp932ToUtf8(line);
      const std::string expected =
          number == 1 ? std::string(kResistanceHeader) : resistanceStartLine(stamp.value_or(""));
      if (!stamp || !text || *text != expected) return {};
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

ResistanceLog::Result ResistanceLog::add(const ResistanceReading& reading) {
  const std::optional<std::string> stamp = testStamp();
  if (!stamp) return Result::Failed;
  if (judged_ == Judged::NotYet) {
    judged_ = judge(*stamp, reading.at);
    if (judged_ == Judged::Foreign) return Result::Refused;
  }
  if (judged_ == Judged::Foreign) return Result::Skipped;
  // The header and the test's line first, or the one an earlier pulse could not write.
  const std::string starts[] = {std::string(kResistanceHeader), resistanceStartLine(*stamp)};
  std::error_code ec;
  std::size_t there = 0;
  if (fs::exists(fs::symlink_status(path(), ec))) {
    const std::optional<std::vector<std::string>> lines = leadingLines(path());
    there = lines ? std::min<std::size_t>(lines->size(), 2) : 2;
  }
  bool unprotected = false;
  for (std::size_t i = there; i < 2; ++i) {
    const std::int16_t written = append_(path(), starts[i]);
    if (written == kLineFailed) return Result::Failed;
    unprotected = unprotected || written == kLineUnprotected;
  }
  const std::int16_t line = append_(path(), resistanceLine(reading));
  return line == kLineAppended && !unprotected ? Result::Written : Result::Failed;
}

}  // namespace kelvora
