#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel.h"
#include "core/test_options.h"

namespace kelvora {

inline constexpr const char* kRunJournalName = "kelvora-journal.txt";

// One test that was running (or ending, its load-off push not yet confirmed)
// when the journal was written: what a restarted program needs to pick it up.
struct JournalEntry {
  enum class Phase { Running, Ending };
  // The load's limits and control source as its last settings push the load took left them.
  struct Limits {
    double maxAmp = 0;    // A
    double maxPower = 0;  // W
    bool controlPC = false;
    bool operator==(const Limits&) const = default;
  };
  // What the test's run meter had drawn when the journal was written.
  struct Meter {
    double ampHours = 0;
    double wattHours = 0;
    bool operator==(const Meter&) const = default;
  };

  // Where a test's 試験プログラム stands: the step it runs and what it has done so far.
  struct Place {
    std::int32_t step = 0;            // the running step's index in the program
    std::int32_t run = 0;             // the step runs so far, the running one's number
    std::vector<std::int32_t> loops;  // each step's loop count so far, in the program's order
    std::int32_t startSec = 0;        // the test clock's elapsed seconds at the step's start
    std::string began;                // the step's start, local "YYYY/MM/DD hh:mm:ss"
    double startAh = 0;               // the test's Ah and Wh at the step's start
    double startWh = 0;
    double startVolt = 0;  // the step's first reading
    bool operator==(const Place&) const = default;
  };

  Channel channel = kCh1;
  int address = 0;              // the load's address, 0..254
  std::string file;             // the sample file's name in the program folder, with ".csv"
  std::int64_t startUtcMs = 0;  // milliseconds since 1970, UTC
  std::string startStamp;       // the date and time columns of the file's first data line
  double endVolt = 0;           // as the last settings push the load took
  int mode = 0;                 // 1 CC, 2 CP, 3 CR
  double setpoint = 0;          // A or ohm, as the last settings push the load took
  bool pcControl = false;       // the test switches its load from the PC
  bool followsCh1 = false;      // started and ended with CH1
  Phase phase = Phase::Running;
  // From the journal's second version on; a journal of the first leaves them
  // unknown (and the text leaves out what is unknown), and its test goes on
  // with what the program read at start-up.
  std::optional<Limits> limits;
  std::optional<TestOptions> options;  // the test's 試験条件 as they were at its start
  std::optional<Meter> meter;
  std::optional<std::int64_t> lastWriteUtcMs;  // when the journal was written, ms since 1970, UTC
  // From the third version on: a test that runs a program. A journal with no
  // such test is written in the second version, as before programs.
  std::optional<Place> place;

  bool operator==(const JournalEntry&) const = default;
};

// The journal's text: a first line that names it and its version, then one
// line per entry of tab-separated key=value fields. UTF-8, LF line ends; the
// program's own file. Written in the second version while no entry has a
// program's place, in the third otherwise.
std::string journalText(const std::vector<JournalEntry>& entries);

// What a journal's text holds. Each line stands on its own: a damaged one
// costs only its own test.
struct JournalReading {
  std::vector<JournalEntry> entries;  // every line that could be read
  // Channels named by a line that could not be read (or by two lines), whose
  // tests cannot be taken up.
  PerChannel<bool> unreadChannels;
  int unnamedLines = 0;  // lines that could not be read and name no channel
  bool damaged() const;
};
// Nothing for a text that is no journal (its first line names none of its versions).
std::optional<JournalReading> parseJournal(std::string_view text);

// The run journal in the program folder.
class RunJournal {
 public:
  explicit RunJournal(std::filesystem::path programFolder);

  struct ReadResult : JournalReading {
    bool unreadable = false;  // there, but no journal at all (too large, no first line)
    bool damaged() const { return unreadable || JournalReading::damaged(); }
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
