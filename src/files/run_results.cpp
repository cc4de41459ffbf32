#include "files/run_results.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "core/numbers.h"
#include "files/atomic_file.h"
#include "files/tabbed_fields.h"
#include "files/unreadable_copy.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFirstLine = "Kelvora test results 1";
constexpr std::size_t kStampSize = 19;  // "YYYY/MM/DD,hh:mm:ss"
// Room for every kept line at its longest, and more.
constexpr std::size_t kMaxResultsBytes = kRunResultsKept * 512;

struct EndName {
  EndReason reason;
  std::string_view name;
};
constexpr EndName kEndNames[] = {{EndReason::None, "hand"},         {EndReason::Voltage, "voltage"},
                                 {EndReason::Capacity, "capacity"}, {EndReason::Energy, "energy"},
                                 {EndReason::Time, "time"},         {EndReason::Program, "program"},
                                 {EndReason::Limit, "limit"}};

struct GradeName {
  Grade grade;
  std::string_view name;
};
constexpr GradeName kGradeNames[] = {{Grade::None, "none"}, {Grade::Pass, "pass"}, {Grade::Fail, "fail"}};

std::string_view endName(EndReason reason) {
  for (const EndName& e : kEndNames) {
    if (e.reason == reason) return e.name;
  }
  return {};
}

std::string_view gradeName(Grade grade) {
  for (const GradeName& g : kGradeNames) {
    if (g.grade == grade) return g.name;
  }
  return {};
}

std::string whole(std::int64_t n) { return formatNumber(n, Pattern::Whole); }

// A text of the operator's as one field: a tab or a line end would split the line.
std::string fieldText(std::string_view text) {
  std::string field(text);
  for (char& c : field)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return field;
}

// "2026/12/22 18:01:00 259205;2026/12/25 18:01:05 -3600": each stretch's start and length.
constexpr char kStretchSeparator = ';';
constexpr std::size_t kAwayStampSize = 19;

std::string awayText(const std::vector<AwayStretch>& away) {
  std::string text;
  for (const AwayStretch& a : away) {
    if (!text.empty()) text += kStretchSeparator;
    text += a.from + ' ' + whole(a.seconds);
  }
  return text;
}

std::optional<std::vector<AwayStretch>> parseAway(std::string_view text) {
  std::vector<AwayStretch> away;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(kStretchSeparator), text.size());
    const std::string_view one = text.substr(0, end);
    if (one.size() < kAwayStampSize + 2 || one[kAwayStampSize] != ' ') return std::nullopt;
    const std::string_view length = one.substr(kAwayStampSize + 1);
    const bool negative = length.starts_with('-');
    const auto seconds = wholeIn(negative ? length.substr(1) : length, 0, INT64_MAX);
    if (!seconds) return std::nullopt;
    away.push_back({std::string(one.substr(0, kAwayStampSize)), negative ? -*seconds : *seconds});
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return away;
}

}  // namespace

double gradedCapacityAh(const TestResult& result, double measuredAh) {
  return result.gradedOnC25 && result.at25 ? result.at25->ah : measuredAh;
}

std::string pulseListText(const std::vector<PulseRange>& pulses) {
  std::string text;
  for (const PulseRange& p : pulses) {
    text += (text.empty() ? "" : ",") + whole(p.first);
    if (p.last > p.first) text += "-" + whole(p.last);
  }
  return text;
}

std::optional<std::vector<PulseRange>> parsePulseList(std::string_view text) {
  std::vector<PulseRange> pulses;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view range = text.substr(0, comma);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    const std::size_t dash = range.find('-');
    const auto first = wholeIn(range.substr(0, dash), 1, INT32_MAX);
    const auto last = dash == std::string_view::npos ? first : wholeIn(range.substr(dash + 1), 1, INT32_MAX);
    // Ranges that touch would have been written as one.
    if (!first || !last || *last < *first || (!pulses.empty() && *first <= pulses.back().last + 1)) return std::nullopt;
    pulses.push_back({static_cast<std::int32_t>(*first), static_cast<std::int32_t>(*last)});
  }
  return pulses;
}

std::string resultLine(const TestResult& r) {
  std::string line = "file=" + r.file;
  line += "\tchannel=" + whole(r.channel.number());
  line += "\tfirstline=" + r.startStamp;
  line += "\tend=" + std::string(endName(r.end));
  line += "\tcapacity=" + formatRoundTrip(r.capacityAh);
  line += "\tenergy=" + formatRoundTrip(r.energyWh);
  line += "\trated=" + formatRoundTrip(r.ratedAh);
  line += "\tpass=" + formatRoundTrip(r.passPercent);
  line += "\tirlimit=" + formatRoundTrip(r.resistanceLimitMilliohm);
  line += "\tpulses=" + whole(r.resistance.count);
  line += "\tirfirst=" + formatRoundTrip(r.resistance.first);
  line += "\tirlast=" + formatRoundTrip(r.resistance.last);
  line += "\tirsum=" + formatRoundTrip(r.resistance.sum);
  line += "\tgrade=" + std::string(gradeName(r.grade));
  if (!r.resistance.notInFile.empty()) line += "\tirunsaved=" + pulseListText(r.resistance.notInFile);
  if (!r.away.empty()) line += "\taway=" + awayText(r.away);
  if (!r.endDetail.empty()) line += "\treason=" + fieldText(r.endDetail);
  if (r.at25) {
    line += "\tc25temp=" + formatRoundTrip(r.at25->celsius);
    line += "\tc25lambda=" + formatRoundTrip(r.at25->lambda);
    line += "\tc25=" + formatRoundTrip(r.at25->ah);
    if (r.gradedOnC25) line += "\tc25grade=1";
  }
  return line;
}

std::optional<TestResult> parseResultLine(std::string_view line) {
  const auto fields = tabbedFields(line);
  if (!fields) return std::nullopt;
  const auto get = [&](std::string_view key) -> std::string_view {
    const auto it = fields->find(key);
    return it == fields->end() ? std::string_view() : it->second;
  };
  // The optional fields come only when they hold something; no other field is known.
  const bool unsaved = fields->contains("irunsaved");
  const bool away = fields->contains("away");
  const bool reason = fields->contains("reason");
  const bool at25 = fields->contains("c25");
  const bool gradedOnC25 = fields->contains("c25grade");
  const auto notInFile = unsaved ? parsePulseList(get("irunsaved")) : std::vector<PulseRange>{};
  const std::size_t at25Fields = at25 ? 3 + (gradedOnC25 ? 1 : 0) : 0;
  if (fields->size() != 14u + (unsaved ? 1 : 0) + (away ? 1 : 0) + (reason ? 1 : 0) + at25Fields || !notInFile ||
      (unsaved && notInFile->empty()) || (reason && get("reason").empty()) || (gradedOnC25 && get("c25grade") != "1"))
    return std::nullopt;
  TestResult r;
  const auto channel = wholeIn(get("channel"), 1, 4);
  const auto pulses = wholeIn(get("pulses"), 0, INT32_MAX);
  const auto capacity = decimalField(get("capacity"));
  const auto energy = decimalField(get("energy"));
  const auto rated = decimalField(get("rated"));
  const auto pass = decimalField(get("pass"));
  const auto limit = decimalField(get("irlimit"));
  const auto first = decimalField(get("irfirst"));
  const auto last = decimalField(get("irlast"));
  const auto sum = decimalField(get("irsum"));
  if (!channel || !pulses || !capacity || !energy || !rated || !pass || !limit || !first || !last || !sum)
    return std::nullopt;
  if (!isSampleFileName(get("file")) || get("firstline").size() != kStampSize) return std::nullopt;
  bool endKnown = false;
  for (const EndName& e : kEndNames) {
    if (e.name == get("end")) {
      r.end = e.reason;
      endKnown = true;
    }
  }
  bool gradeKnown = false;
  for (const GradeName& g : kGradeNames) {
    if (g.name == get("grade")) {
      r.grade = g.grade;
      gradeKnown = true;
    }
  }
  if (!endKnown || !gradeKnown) return std::nullopt;
  r.file = std::string(get("file"));
  r.channel = Channel{static_cast<int>(*channel - 1)};
  r.startStamp = std::string(get("firstline"));
  r.capacityAh = *capacity;
  r.energyWh = *energy;
  r.ratedAh = *rated;
  r.passPercent = *pass;
  r.resistanceLimitMilliohm = *limit;
  r.resistance.count = static_cast<std::int32_t>(*pulses);
  r.resistance.first = *first;
  r.resistance.last = *last;
  r.resistance.sum = *sum;
  r.resistance.notInFile = *notInFile;
  if (!notInFile->empty() && notInFile->back().last > r.resistance.count) return std::nullopt;
  r.endDetail = std::string(get("reason"));
  if (at25) {
    const auto celsius = decimalField(get("c25temp"));
    const auto lambda = decimalField(get("c25lambda"));
    const auto ah = decimalField(get("c25"));
    if (!celsius || !lambda || !ah) return std::nullopt;
    r.at25 = CapacityAt25{*celsius, *lambda, *ah};
    r.gradedOnC25 = gradedOnC25;
  }
  if (away) {
    auto stretches = parseAway(get("away"));
    if (!stretches || stretches->empty()) return std::nullopt;
    r.away = std::move(*stretches);
  }
  return r;
}

std::string resultsText(const std::vector<TestResult>& results) {
  std::string text(kFirstLine);
  text += '\n';
  for (const TestResult& r : results) text += resultLine(r) + '\n';
  return text;
}

std::optional<std::vector<TestResult>> parseResults(std::string_view text, std::size_t* damaged) {
  if (damaged) *damaged = 0;
  if (!text.starts_with(kFirstLine)) return std::nullopt;
  text.remove_prefix(kFirstLine.size());
  if (!text.starts_with('\n')) return std::nullopt;
  text.remove_prefix(1);
  std::vector<TestResult> results;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A line cut short (no line end) is damaged like any other.
    const auto result = end == std::string_view::npos ? std::nullopt : parseResultLine(text.substr(0, end));
    if (result) {
      results.push_back(*result);
    } else if (damaged) {
      ++*damaged;
    }
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return results;
}

RunResults::RunResults(fs::path folder) : folder_(std::move(folder)) {}

std::vector<TestResult> RunResults::read() const {
  const std::optional<std::string> text = readSmallFile(path(), kMaxResultsBytes);
  if (!text) return {};
  return parseResults(*text).value_or(std::vector<TestResult>{});
}

bool RunResults::add(const TestResult& result, const TimeRecord& now) const {
  std::vector<TestResult> results;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path(), ec))) {
    const std::optional<std::string> text = readSmallFile(path(), kMaxResultsBytes);
    auto parsed = text ? parseResults(*text) : std::nullopt;
    if (parsed) {
      results = std::move(*parsed);
    } else if (!keepUnreadable(path(), now)) {
      return false;
    }
  }
  results.push_back(result);
  if (results.size() > kRunResultsKept) results.erase(results.begin(), results.end() - kRunResultsKept);
  return writeFileAtomically(path(), resultsText(results));
}

std::optional<TestResult> RunResults::find(std::string_view file, std::string_view startStamp) const {
  const std::vector<TestResult> results = read();
  for (auto it = results.rbegin(); it != results.rend(); ++it) {
    if (it->file == file && it->startStamp == startStamp) return *it;
  }
  return std::nullopt;
}

}  // namespace kelvora
