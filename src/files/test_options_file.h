#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/channel.h"
#include "core/clock.h"
#include "core/prompter.h"
#include "core/test_options.h"

namespace kelvora {

// The 試験条件 of the four channels, kept from one run to the next in a file of
// their own in the program folder (dsetSystem.ini keeps only its own values).
inline constexpr const char* kTestOptionsName = "kelvora-test-options.txt";
// No file the program writes comes near this; a larger one is no options file.
inline constexpr std::size_t kTestOptionsMaxBytes = 16384;

// The file's text: the first line "Kelvora test options 1", then one line per
// channel whose options are not all at their defaults, of tab-separated
// key=value fields (channel=1..4, endah, endwh, endtime (s), rated, pass,
// irlimit, pulse (0/1), pulseamps, pulsesec, pulsestart (0/1), pulsemin,
// pulsepercent, and only when set leadacid=1 and grade25=1). UTF-8, LF line ends.
std::string testOptionsText(const PerChannel<TestOptions>& options);

// The options of such a text, and what is wrong with it ("3 行目: ...", one
// line each). A channel without a line, and a key a line leaves out, is off.
// Blank lines, a CR before a line's LF and a byte order mark are taken as a text
// editor leaves them. A line with an unknown key, a key or a channel twice or a
// value out of the dialog's ranges costs only the channel it names (`lost`, its
// options off, also when the channel has a good line besides); the other lines
// are taken. A text that is no options file (its first line, nothing at all)
// gives no options.
struct TestOptionsReading {
  std::optional<PerChannel<TestOptions>> options;
  std::string problem;
  PerChannel<bool> lost;
};
TestOptionsReading parseTestOptions(std::string_view text);

// The options as one line of the file holds them after its channel, each key
// after a tab: "\tendah=2.5\tendwh=0...". Other record files keep a test's
// options with the same keys.
// kTestOptionKeys are on every line; the flags of kTestOptionKeysWhenSet only
// when on, so that a line without them is the line written before they were known.
inline constexpr std::size_t kTestOptionKeys = 12;
inline constexpr std::array<std::string_view, 2> kTestOptionKeysWhenSet{"leadacid", "grade25"};
std::string testOptionFields(const TestOptions& options);
// Takes one such field into `options`; what is wrong with it (an unknown key, a
// value out of the dialog's range), or nothing.
std::optional<std::string> readTestOptionField(std::string_view name, std::string_view text, TestOptions& options);

// kelvora-test-options.txt in the program folder, read at start-up and written
// at the close. Both report their own failures in an error box.
class TestOptionsFile {
 public:
  TestOptionsFile(PerChannel<TestOptions>& options, Prompter& prompter, const Clock& clock,
                  std::filesystem::path programFolder);

  // Fills the options from the file; all off when there is none. A file that
  // cannot be read, or holds what no save writes, is reported and moved aside
  // (keepUnreadable); a line that cannot be read leaves its channel's options
  // off, the box names the channel, and the other channels keep theirs.
  void read();
  // Replaces the file as one step when a channel has an option set or a file
  // stood there at start-up: someone who never sets an option gets no file. A
  // write-protected file is left as it is and reported, as the settings file.
  void save();

  std::filesystem::path path() const { return folder_ / kTestOptionsName; }

 private:
  bool saveFile();

  PerChannel<TestOptions>& options_;
  Prompter& prompter_;
  const Clock& clock_;
  std::filesystem::path folder_;
  bool foundAtStart_ = false;
  bool keepBeforeSave_ = false;  // a damaged file that could not be moved aside yet
};

}  // namespace kelvora
