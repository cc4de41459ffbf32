#include "files/run_journal.h"

#include <system_error>

#include "core/numbers.h"
#include "files/atomic_file.h"
#include "files/tabbed_fields.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFirstLine = "Kelvora run journal 1";
constexpr std::size_t kMaxJournalBytes = 64 * 1024;
// The date and time columns of a data line: "YYYY/MM/DD,hh:mm:ss".
constexpr std::size_t kStampSize = 19;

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
  return line;
}

std::optional<bool> flag(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

std::optional<JournalEntry> parseEntry(std::string_view line) {
  const auto fields = tabbedFields(line);
  if (!fields || fields->size() != 11) return std::nullopt;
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
  return e;
}

}  // namespace

std::string journalText(const std::vector<JournalEntry>& entries) {
  std::string text(kFirstLine);
  text += '\n';
  for (const JournalEntry& e : entries) text += entryLine(e) + '\n';
  return text;
}

std::optional<std::vector<JournalEntry>> parseJournal(std::string_view text) {
  if (!text.starts_with(kFirstLine) || !text.ends_with('\n')) return std::nullopt;
  text.remove_prefix(kFirstLine.size());
  if (!text.starts_with('\n')) return std::nullopt;
  text.remove_prefix(1);
  std::vector<JournalEntry> entries;
  PerChannel<bool> seen;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const auto entry = parseEntry(text.substr(0, end));
    if (!entry || seen[entry->channel]) return std::nullopt;
    seen[entry->channel] = true;
    entries.push_back(*entry);
    text.remove_prefix(end + 1);
  }
  return entries;
}

RunJournal::RunJournal(fs::path programFolder) : folder_(std::move(programFolder)) {}

RunJournal::ReadResult RunJournal::read() const {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path(), ec);
  if (!fs::exists(status)) return {};
  const std::optional<std::string> text = readSmallFile(path(), kMaxJournalBytes);
  const auto entries = text ? parseJournal(*text) : std::nullopt;
  if (!entries) return {{}, true};
  return {*entries, false};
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
