#include "results/problem_log.h"

#include <utility>

#include "core/numbers.h"

namespace kelvora {

ProblemLog::ProblemLog(std::ostream& err, std::string file, std::size_t shownLimit)
    : err_(err), file_(std::move(file)), shownLimit_(shownLimit) {}

void ProblemLog::line(std::uint64_t number, std::string_view text) {
  if (lineProblems_++ < shownLimit_) lastLine(number, text);
}

void ProblemLog::lastLine(std::uint64_t number, std::string_view text) {
  err_ << file_ << ':' << formatNumber(static_cast<std::int64_t>(number), Pattern::Whole) << ": " << text << '\n';
}

void ProblemLog::file(std::string_view text) { err_ << file_ << ": " << text << '\n'; }

void ProblemLog::finish() {
  if (lineProblems_ <= shownLimit_) return;
  const auto hidden = static_cast<std::int64_t>(lineProblems_ - shownLimit_);
  err_ << file_ << ": " << formatNumber(hidden, Pattern::Whole) << " more line problems not shown\n";
}

}  // namespace kelvora
