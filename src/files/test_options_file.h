#pragma once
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
// pulsepercent). UTF-8, LF line ends.
std::string testOptionsText(const PerChannel<TestOptions>& options);

// The options of such a text, or what is wrong with it ("3 行目: ..."). A
// channel without a line, and a key a line leaves out, is off. Blank lines, a
// CR before a line's LF and a byte order mark are taken as a text editor
// leaves them; an unknown key, a key or a channel twice and a value out of the
// dialog's ranges are not.
struct TestOptionsReading {
  std::optional<PerChannel<TestOptions>> options;
  std::string problem;
};
TestOptionsReading parseTestOptions(std::string_view text);

// kelvora-test-options.txt in the program folder, read at start-up and written
// at the close. Both report their own failures in an error box.
class TestOptionsFile {
 public:
  TestOptionsFile(PerChannel<TestOptions>& options, Prompter& prompter, const Clock& clock,
                  std::filesystem::path programFolder);

  // Fills the options from the file; all off when there is none. A file that
  // cannot be read, or holds what no save writes, is reported, moved aside
  // (keepUnreadable) and leaves every option off.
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
