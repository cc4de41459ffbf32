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
constexpr std::string_view kFirstLineV2 = "Kelvora run journal 2";
// The third added where a test's program stands.
constexpr std::string_view kFirstLine = "Kelvora run journal 3";
constexpr std::size_t kMaxJournalBytes = 64 * 1024;
// The date and time columns of a data line: "YYYY/MM/DD,hh:mm:ss".
constexpr std::size_t kStampSize = 19;
// The keys of the first version, and the groups the second added besides the
// options'. An entry leaves out a group it does not know, whole.
constexpr std::array<std::string_view, 11> kFirstKeys{"channel", "address",  "file", "start", "firstline", "endvolt",
                                                      "mode",    "setpoint", "pc",   "group", "phase"};
constexpr std::array<std::string_view, 3> kLimitKeys{"maxamp", "maxpower", "control"};
constexpr std::array<std::string_view, 2> kMeterKeys{"ah", "wh"};
constexpr std::string_view kWrittenKey = "written";
constexpr std::array<std::string_view, 8> kPlaceKeys{"step",      "steprun",     "loops",       "stepsec",
                                                     "stepbegan", "stepstartah", "stepstartwh", "stepvolt"};
constexpr std::size_t kBeganSize = 19;  // "YYYY/MM/DD hh:mm:ss"
constexpr std::int32_t kMostSteps = 100000;

std::string loopsText(const std::vector<std::int32_t>& loops) {
  std::string text;
  for (std::int32_t n : loops) text += (text.empty() ? "" : ",") + formatNumber(std::int64_t{n}, Pattern::Whole);
  return text.empty() ? "-" : text;
}

std::optional<std::vector<std::int32_t>> parseLoops(std::string_view text) {
  std::vector<std::int32_t> loops;
  if (text == "-") return loops;
  while (true) {
    const std::size_t comma = text.find(',');
    const auto n = wholeIn(text.substr(0, comma), 0, INT32_MAX);
    if (!n || loops.size() >= static_cast<std::size_t>(kMostSteps)) return std::nullopt;
    loops.push_back(static_cast<std::int32_t>(*n));
    if (comma == std::string_view::npos) return loops;
    text.remove_prefix(comma + 1);
  }
}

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
  if (e.limits) {
    line += "\tmaxamp=" + formatRoundTrip(e.limits->maxAmp);
    line += "\tmaxpower=" + formatRoundTrip(e.limits->maxPower);
    line += "\tcontrol=" + std::string(e.limits->controlPC ? "pc" : "local");
  }
  if (e.options) line += testOptionFields(*e.options);
  if (e.meter) {
    line += "\tah=" + formatRoundTrip(e.meter->ampHours);
    line += "\twh=" + formatRoundTrip(e.meter->wattHours);
  }
  if (e.lastWriteUtcMs) line += "\twritten=" + formatNumber(*e.lastWriteUtcMs, Pattern::Whole);
  if (const auto& p = e.place) {
    line += "\tstep=" + formatNumber(std::int64_t{p->step}, Pattern::Whole);
    line += "\tsteprun=" + formatNumber(std::int64_t{p->run}, Pattern::Whole);
    line += "\tloops=" + loopsText(p->loops);
    line += "\tstepsec=" + formatNumber(std::int64_t{p->startSec}, Pattern::Whole);
    line += "\tstepbegan=" + p->began;
    line += "\tstepstartah=" + formatRoundTrip(p->startAh);
    line += "\tstepstartwh=" + formatRoundTrip(p->startWh);
    line += "\tstepvolt=" + formatRoundTrip(p->startVolt);
  }
  return line;
}

std::optional<bool> flag(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

using Fields = std::map<std::string_view, std::string_view>;

// How many of the keys a line holds.
std::size_t present(const Fields& fields, const auto& keys) {
  return static_cast<std::size_t>(
      std::count_if(keys.begin(), keys.end(), [&](std::string_view k) { return fields.contains(k); }));
}

// The groups the second version added, each there whole or not at all; false
// for a group in part, a value out of range or a key of no group.
bool parseAddedGroups(const Fields& fields, JournalEntry& e) {
  const auto get = [&](std::string_view key) -> std::string_view {
    const auto it = fields.find(key);
    return it == fields.end() ? std::string_view() : it->second;
  };
  const std::size_t limits = present(fields, kLimitKeys);
  const std::size_t meter = present(fields, kMeterKeys);
  const bool written = fields.contains(kWrittenKey);
  const std::size_t place = present(fields, kPlaceKeys);
  if (place == kPlaceKeys.size()) {
    const auto step = wholeIn(get("step"), 0, kMostSteps);
    const auto run = wholeIn(get("steprun"), 1, INT32_MAX);
    const auto loops = parseLoops(get("loops"));
    const auto startSec = wholeIn(get("stepsec"), 0, INT32_MAX);
    const auto ah = decimalField(get("stepstartah"));
    const auto wh = decimalField(get("stepstartwh"));
    const auto volt = decimalField(get("stepvolt"));
    const std::string_view began = get("stepbegan");
    if (!step || !run || !loops || !startSec || !ah || !wh || !volt || began.size() != kBeganSize) return false;
    e.place = JournalEntry::Place{static_cast<std::int32_t>(*step),
                                  static_cast<std::int32_t>(*run),
                                  *loops,
                                  static_cast<std::int32_t>(*startSec),
                                  std::string(began),
                                  *ah,
                                  *wh,
                                  *volt};
  } else if (place != 0) {
    return false;
  }
  if (limits == kLimitKeys.size()) {
    const auto maxAmp = decimalField(get("maxamp"));
    const auto maxPower = decimalField(get("maxpower"));
    const std::string_view control = get("control");
    if (!maxAmp || !maxPower || (control != "pc" && control != "local")) return false;
    e.limits = JournalEntry::Limits{*maxAmp, *maxPower, control == "pc"};
  } else if (limits != 0) {
    return false;
  }
  if (meter == kMeterKeys.size()) {
    const auto ah = decimalField(get("ah"));
    const auto wh = decimalField(get("wh"));
    if (!ah || !wh) return false;
    e.meter = JournalEntry::Meter{*ah, *wh};
  } else if (meter != 0) {
    return false;
  }
  if (written) {
    const auto ms = wholeIn(get(kWrittenKey), 0, INT64_MAX);
    if (!ms) return false;
    e.lastWriteUtcMs = *ms;
  }
  // Every other key is one of the test's options, each there once (the map), all of them or none.
  const std::size_t options = fields.size() - kFirstKeys.size() - limits - meter - (written ? 1 : 0) - place;
  if (options == 0) return true;
  if (options - present(fields, kTestOptionKeysWhenSet) != kTestOptionKeys) return false;
  TestOptions taken;
  for (const auto& [key, value] : fields) {
    if (isOneOf(key, kFirstKeys) || isOneOf(key, kLimitKeys) || isOneOf(key, kMeterKeys) || key == kWrittenKey ||
        isOneOf(key, kPlaceKeys))
      continue;
    if (readTestOptionField(key, value, taken)) return false;
  }
  e.options = taken;
  return true;
}

std::optional<JournalEntry> parseEntry(std::string_view line) {
  const auto fields = tabbedFields(line);
  if (!fields || present(*fields, kFirstKeys) != kFirstKeys.size()) return std::nullopt;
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
  if (!parseAddedGroups(*fields, e)) return std::nullopt;
  return e;
}

}  // namespace

std::string journalText(const std::vector<JournalEntry>& entries) {
  const bool places = std::any_of(entries.begin(), entries.end(), [](const JournalEntry& e) { return e.place; });
  std::string text(places ? kFirstLine : kFirstLineV2);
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
  const auto firstLine = [&](std::string_view first) {
    return text.starts_with(first) && text.substr(first.size()).starts_with('\n');
  };
  if (firstLine(kFirstLine)) {
    text.remove_prefix(kFirstLine.size() + 1);
  } else if (firstLine(kFirstLineV2)) {
    text.remove_prefix(kFirstLineV2.size() + 1);
  } else if (firstLine(kFirstLineV1)) {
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
    const auto entry = end == std::string_view::npos ? std::nullopt : parseEntry(line);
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
