#include "files/run_journal.h"

#include <algorithm>
#include <array>
#include <map>
#include <system_error>

#include "core/numbers.h"
#include "files/atomic_file.h"
#include "files/tabbed_fields.h"
#include "files/test_options_file.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

// The first line of each version. The second added the load's limits and
// control, the test's 試験条件, its meter and the time of the write.
constexpr std::string_view kFirstLineV1 = "Kelvora run journal 1";
constexpr std::string_view kFirstLine = "Kelvora run journal 2";
constexpr std::size_t kMaxJournalBytes = 64 * 1024;
// The date and time columns of a data line: "YYYY/MM/DD,hh:mm:ss".
constexpr std::size_t kStampSize = 19;
// The keys of the first version, and those the second added besides the options'.
constexpr std::array<std::string_view, 11> kFirstKeys{"channel", "address",  "file", "start", "firstline", "endvolt",
                                                      "mode",    "setpoint", "pc",   "group", "phase"};
constexpr std::array<std::string_view, 6> kAddedKeys{"maxamp", "maxpower", "control", "ah", "wh", "written"};
constexpr std::size_t kFieldsV2 = kFirstKeys.size() + kAddedKeys.size() + kTestOptionKeys;

bool isOneOf(std::string_view key, const auto& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

std::string flagText(bool on) { return on ? "1" : "0"; }

std::string entryLine(const JournalEntry& e) {
  std::string line = "channel=" + formatNumber(std::int64_t{e.channel.number()}, Pattern::Whole);
  line += "\taddress=" + formatNumber(std::int64_t{e.address}, Pattern::Whole);
  line += "\tfile=" + e.file;
  line += "\tstart=" + formatNumber(e.startUtcMs, Pattern::Whole);
  line += "\tfirstline=" + e.startStamp;
  line += "\tendvolt=" + formatShortDecimal(e.endVolt);
  line += "\tmode=" + formatNumber(std::int64_t{e.mode}, Pattern::Whole);
  line += "\tsetpoint=" + formatShortDecimal(e.setpoint);
  line += "\tpc=" + flagText(e.pcControl);
  line += "\tgroup=" + std::string(e.followsCh1 ? "CH1" : "-");
  line += "\tphase=" + std::string(e.phase == JournalEntry::Phase::Ending ? "ending" : "running");
  const JournalEntry::Limits limits = e.limits.value_or(JournalEntry::Limits{});
  line += "\tmaxamp=" + formatRoundTrip(limits.maxAmp);
  line += "\tmaxpower=" + formatRoundTrip(limits.maxPower);
  line += "\tcontrol=" + std::string(limits.controlPC ? "pc" : "local");
  line += testOptionFields(e.options.value_or(TestOptions{}));
  const JournalEntry::Meter meter = e.meter.value_or(JournalEntry::Meter{});
  line += "\tah=" + formatRoundTrip(meter.ampHours);
  line += "\twh=" + formatRoundTrip(meter.wattHours);
  line += "\twritten=" + formatNumber(e.lastWriteUtcMs.value_or(0), Pattern::Whole);
  return line;
}

std::optional<bool> flag(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

using Fields = std::map<std::string_view, std::string_view>;

// The fields the second version added; nothing when one is missing or out of range.
bool parseSecondVersion(const Fields& fields, JournalEntry& e) {
  const auto get = [&](std::string_view key) -> std::string_view {
    const auto it = fields.find(key);
    return it == fields.end() ? std::string_view() : it->second;
  };
  const auto maxAmp = decimalField(get("maxamp"));
  const auto maxPower = decimalField(get("maxpower"));
  const std::string_view control = get("control");
  const auto ah = decimalField(get("ah"));
  const auto wh = decimalField(get("wh"));
  const auto written = wholeIn(get("written"), 0, INT64_MAX);
  if (!maxAmp || !maxPower || (control != "pc" && control != "local") || !ah || !wh || !written) return false;
  // Every other key is one of the test's options, each there once (the count).
  TestOptions options;
  for (const auto& [key, value] : fields) {
    if (isOneOf(key, kFirstKeys) || isOneOf(key, kAddedKeys)) continue;
    if (readTestOptionField(key, value, options)) return false;
  }
  e.limits = JournalEntry::Limits{*maxAmp, *maxPower, control == "pc"};
  e.options = options;
  e.meter = JournalEntry::Meter{*ah, *wh};
  e.lastWriteUtcMs = *written;
  return true;
}

std::optional<JournalEntry> parseEntry(std::string_view line, bool secondVersion) {
  const auto fields = tabbedFields(line);
  if (!fields || fields->size() != (secondVersion ? kFieldsV2 : kFirstKeys.size())) return std::nullopt;
  const auto get = [&](std::string_view key) -> std::optional<std::string_view> {
    const auto it = fields->find(key);
    if (it == fields->end()) return std::nullopt;
    return it->second;
  };
  JournalEntry e;
  const auto channel = wholeIn(get("channel").value_or(""), 1, 4);
  const auto address = wholeIn(get("address").value_or(""), 0, 254);
  const auto start = wholeIn(get("start").value_or(""), 0, INT64_MAX);
  const auto endVolt = decimalField(get("endvolt").value_or(""));
  const auto mode = wholeIn(get("mode").value_or(""), 1, 3);
  const auto setpoint = decimalField(get("setpoint").value_or(""));
  const auto pc = flag(get("pc").value_or(""));
  const auto file = get("file");
  const auto stamp = get("firstline");
  const auto group = get("group");
  const auto phase = get("phase");
  if (!channel || !address || !start || !endVolt || !mode || !setpoint || !pc || !file || !stamp || !group || !phase)
    return std::nullopt;
  if (!isSampleFileName(*file) || stamp->size() != kStampSize) return std::nullopt;
  if ((*group != "CH1" && *group != "-") || (*phase != "running" && *phase != "ending")) return std::nullopt;
  e.channel = Channel{static_cast<int>(*channel - 1)};
  e.address = static_cast<int>(*address);
  e.file = std::string(*file);
  e.startUtcMs = *start;
  e.startStamp = std::string(*stamp);
  e.endVolt = *endVolt;
  e.mode = static_cast<int>(*mode);
  e.setpoint = *setpoint;
  e.pcControl = *pc;
  e.followsCh1 = *group == "CH1";
  e.phase = *phase == "ending" ? JournalEntry::Phase::Ending : JournalEntry::Phase::Running;
  if (secondVersion && !parseSecondVersion(*fields, e)) return std::nullopt;
  return e;
}

}  // namespace

std::string journalText(const std::vector<JournalEntry>& entries) {
  std::string text(kFirstLine);
  text += '\n';
  for (const JournalEntry& e : entries) text += entryLine(e) + '\n';
  return text;
}

bool JournalReading::damaged() const {
  if (unnamedLines > 0) return true;
  for (bool lost : unreadChannels)
    if (lost) return true;
  return false;
}

std::optional<JournalReading> parseJournal(std::string_view text) {
  bool secondVersion = false;
  if (text.starts_with(std::string(kFirstLine) + '\n')) {
    secondVersion = true;
    text.remove_prefix(kFirstLine.size() + 1);
  } else if (text.starts_with(std::string(kFirstLineV1) + '\n')) {
    text.remove_prefix(kFirstLineV1.size() + 1);
  } else {
    return std::nullopt;
  }
  JournalReading reading;
  PerChannel<std::optional<JournalEntry>> read;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A last line without its line end was cut short: its figures may be too.
    const auto entry = end == std::string_view::npos ? std::nullopt : parseEntry(line, secondVersion);
    const std::optional<Channel> ch = entry ? std::optional<Channel>(entry->channel) : channelField(line);
    if (!ch) {
      ++reading.unnamedLines;
    } else if (!entry || read[*ch] || reading.unreadChannels[*ch]) {
      // Two lines for one channel: neither can be trusted.
      reading.unreadChannels[*ch] = true;
      read[*ch].reset();
    } else {
      read[*ch] = entry;
    }
  }
  for (const auto& entry : read)
    if (entry) reading.entries.push_back(*entry);
  return reading;
}

RunJournal::RunJournal(fs::path programFolder) : folder_(std::move(programFolder)) {}

RunJournal::ReadResult RunJournal::read() const {
  ReadResult result;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path(), ec);
  if (!fs::exists(status)) return result;
  const std::optional<std::string> text = readSmallFile(path(), kMaxJournalBytes);
  const auto reading = text ? parseJournal(*text) : std::nullopt;
  if (!reading) {
    result.unreadable = true;
    return result;
  }
  static_cast<JournalReading&>(result) = *reading;
  return result;
}

bool RunJournal::write(const std::vector<JournalEntry>& entries) const {
  if (entries.empty()) {
    std::error_code ec;
    fs::remove(path(), ec);
    return !ec;
  }
  return writeFileAtomically(path(), journalText(entries));
}

}  // namespace kelvora
