#pragma once
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "results/line_reader.h"
#include "results/problem_log.h"

namespace kelvora {

// A file the program writes beside a sample file (its _IR.csv, its
// _steps.csv): CP932 lines of at most kCompanionLineLength bytes, the first
// its header.
inline constexpr std::size_t kCompanionLineLength = 1024;

struct CompanionKind {
  std::string_view one;     // "a step file"
  std::string_view many;    // "step files"
  std::string_view header;  // "the steps header"
  std::string_view title;   // "a Kelvora step file"
};

class CompanionFile {
 public:
  // Opens `file` and reads its header line, the UTF-8 `header` as CP932.
  // False without a word when there is no such file; false with the reason
  // on `log` when it is no regular file, cannot be read or has another first
  // line; true with the lines after the header to read.
  bool open(const std::filesystem::path& file, const CompanionKind& kind, std::string_view header, ProblemLog& log);
  LineReader& lines() { return *reader_; }

 private:
  std::ifstream in_;
  std::optional<LineReader> reader_;
};

// Why a data line cannot be taken whole: longer than kCompanionLineLength, or a
// half line at the file's end; nothing for a whole line.
std::optional<std::string> incompleteLine(const LineReader::Line& line);

}  // namespace kelvora
