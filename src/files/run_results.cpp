#include "files/run_results.h"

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
constexpr EndName kEndNames[] = {{EndReason::None, "hand"},
                                 {EndReason::Voltage, "voltage"},
                                 {EndReason::Capacity, "capacity"},
                                 {EndReason::Energy, "energy"},
                                 {EndReason::Time, "time"}};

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

}  // namespace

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
  return line;
}

std::optional<TestResult> parseResultLine(std::string_view line) {
  const auto fields = tabbedFields(line);
  if (!fields) return std::nullopt;
  const auto get = [&](std::string_view key) -> std::string_view {
    const auto it = fields->find(key);
    return it == fields->end() ? std::string_view() : it->second;
  };
  const bool unsaved = fields->contains("irunsaved");
  const auto notInFile = unsaved ? parsePulseList(get("irunsaved")) : std::vector<PulseRange>{};
  if (fields->size() != (unsaved ? 15u : 14u) || !notInFile || (unsaved && notInFile->empty())) return std::nullopt;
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
