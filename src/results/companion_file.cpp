/*
 * Opens a companion file and accepts it only by its exact first line, which leaves the reader at
 * the first data line. The reader is created in open, so lines() may be used only after open has
 * returned true.
 */
#include "results/companion_file.h"

#include <system_error>

#include "core/numbers.h"
#include "files/text_encoding.h"
#include "results/regular_file.h"

namespace kelvora {
namespace fs = std::filesystem;

bool CompanionFile::open(const fs::path& file, const CompanionKind& kind, std::string_view header, ProblemLog& log) {
  std::error_code ec;
  if (!fs::exists(fs::status(file, ec))) return false;
  if (const auto why = notARegularFile(file, kind.one, kind.many)) {
    log.file(*why);
    return false;
  }
  in_.open(file, std::ios::binary);
  if (!in_) {
    log.file("cannot be opened");
    return false;
  }
  // The reader keeps a reference to in_, so the stream has to stay open and in place while lines
  // are read.
  reader_.emplace(in_, kCompanionLineLength);
  LineReader::Line line;
  // next() is asked first because it fills line only when it returns true. An empty file also ends
  // up here and, without a read error, is reported for its first line.
  if (!reader_->next(line) || line.tooLong || line.text != *utf8ToCp932(header)) {
    log.file(reader_->failed() ? std::string("cannot be read")
                               : "is not " + std::string(kind.title) + " (its first line is not " +
                                     std::string(kind.header) + "); it is left out");
    return false;
  }
  return true;
}

std::optional<std::string> incompleteLine(const LineReader::Line& line) {
  if (line.tooLong)
    return "longer than " + formatNumber(static_cast<std::int64_t>(kCompanionLineLength), Pattern::Whole) + " bytes";
  if (!line.ended) return "a half line: the file stops before its line end";
  return std::nullopt;
}

}  // namespace kelvora
