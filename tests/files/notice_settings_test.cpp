#include "files/notice_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

struct ReadCase {
  const char* name;
  std::optional<std::string> text;  // nothing: no file
  NoticeSwitches switches;
  bool damaged;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class NoticeSettingsRead : public ::testing::TestWithParam<ReadCase> {};

// The file as the program folder holds it: every switch on without it, each
// switch off on its own, and a damaged file reported with every switch on.
TEST_P(NoticeSettingsRead, GivesTheSwitchesOrTheDefaultsAndTheProblem) {
  const fs::path folder = freshTestFolder("files");
  if (GetParam().text) std::ofstream(folder / kNoticeSettingsName, std::ios::binary) << *GetParam().text;
  const NoticeSettingsReading reading = readNoticeSettings(folder);
  EXPECT_EQ(reading.switches, GetParam().switches);
  EXPECT_EQ(!reading.problem.empty(), GetParam().damaged) << reading.problem;
  if (GetParam().damaged) EXPECT_NE(reading.problem.find(kNoticeSettingsName), std::string::npos);
}

const std::string kHead = "Kelvora notices 1\n";
const NoticeSwitches kAllOn{true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Files, NoticeSettingsRead,
    ::testing::Values(ReadCase{"absent", std::nullopt, kAllOn, false}, ReadCase{"versionOnly", kHead, kAllOn, false},
                      ReadCase{"soundOff", kHead + "sound=off\n", {false, true, true}, false},
                      ReadCase{"alertOff", kHead + "alert=off\n", {true, false, true}, false},
                      ReadCase{"desktopOff", kHead + "desktop=off\n", {true, true, false}, false},
                      ReadCase{"allOffCrLfComments",
                               "Kelvora notices 1\r\n# quiet bench\r\n\r\nsound=off\r\nalert=off\r\ndesktop=off",
                               {false, false, false},
                               false},
                      ReadCase{"offThenOn", kHead + "sound=off\nsound=on\n", kAllOn, false},
                      ReadCase{"empty", "", kAllOn, true}, ReadCase{"noVersion", "sound=off\n", kAllOn, true},
                      ReadCase{"otherVersion", "Kelvora notices 2\nsound=off\n", kAllOn, true},
                      ReadCase{"unknownKey", kHead + "sound=off\nvolume=3\n", kAllOn, true},
                      ReadCase{"badValue", kHead + "sound=no\n", kAllOn, true},
                      ReadCase{"noEquals", kHead + "sound\n", kAllOn, true},
                      ReadCase{"spaces", kHead + "sound = off\n", kAllOn, true}),
    RowName());

// A file the program cannot read (here a folder of that name) is reported, and
// every switch stays on.
TEST(NoticeSettingsRead, AnUnreadableFileIsReported) {
  const fs::path folder = freshTestFolder("files");
  fs::create_directory(folder / kNoticeSettingsName);
  const NoticeSettingsReading reading = readNoticeSettings(folder);
  EXPECT_EQ(reading.switches, kAllOn);
  EXPECT_FALSE(reading.problem.empty());
}

}  // namespace
}  // namespace kelvora::test
