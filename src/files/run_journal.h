#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel.h"

namespace kelvora {

inline constexpr const char* kRunJournalName = "kelvora-journal.txt";

// One test that was running (or ending, its load-off push not yet confirmed)
// when the journal was written: what a restarted program needs to pick it up.
struct JournalEntry {
  enum class Phase { Running, Ending };

  Channel channel = kCh1;
  int address = 0;              // the load's address, 0..254
  std::string file;             // the sample file's name in the program folder, with ".csv"
  std::int64_t startUtcMs = 0;  // milliseconds since 1970, UTC
  std::string startStamp;       // the date and time columns of the file's first data line
  double endVolt = 0;
  int mode = 0;             // 1 CC, 2 CP, 3 CR
  double setpoint = 0;      // A or ohm
  bool pcControl = false;   // the test switched its load from the PC
  bool followsCh1 = false;  // started and ended with CH1
  Phase phase = Phase::Running;

  bool operator==(const JournalEntry&) const = default;
};

// The journal's text: a first line that names it, then one line per entry of
// tab-separated key=value fields. UTF-8, LF line ends; the program's own file.
std::string journalText(const std::vector<JournalEntry>& entries);
// The entries of a journal's text; nothing for a text that is damaged or no
// journal (a field missing or out of range, two entries for one channel).
std::optional<std::vector<JournalEntry>> parseJournal(std::string_view text);

// The run journal in the program folder.
class RunJournal {
 public:
  explicit RunJournal(std::filesystem::path programFolder);

  struct ReadResult {
    std::vector<JournalEntry> entries;
    bool unreadable = false;  // there, but damaged or no journal
  };
  // No journal is no entry.
  ReadResult read() const;
  // Replaces the journal as one step; no entry removes it. True on success.
  bool write(const std::vector<JournalEntry>& entries) const;

  std::filesystem::path path() const { return folder_ / kRunJournalName; }

 private:
  std::filesystem::path folder_;
};

}  // namespace kelvora
