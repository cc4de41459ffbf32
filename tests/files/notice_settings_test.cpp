/*
 * Checks how readNoticeSettings turns the settings file into switches, webhook URLs, a bench name
 * and messages. Each row's text is written to a fresh folder, read once and compared with the row.
 * Two kinds of fault are kept apart: a damaged file sets the problem text and falls back to the
 * defaults for everything, while a bad webhook or bench value is refused by line and the rest of
 * the file still counts.
 */
#include "files/notice_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

struct ReadCase {
  const char* name;
  // No file and an empty file differ: the first gives the defaults without a problem, the second
  // lacks its version line and counts as damaged.
  std::optional<std::string> text;  // nothing: no file
  NoticeSwitches switches;
  bool damaged;
  std::vector<std::string> webhooks = {};
  std::string bench = {};
  // Compared by position, so the entries stand in the order of the file's lines.
  std::vector<std::string> refused = {};  // as each refusal names its line and key
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class NoticeSettingsRead : public ::testing::TestWithParam<ReadCase> {};

// The file as the program folder holds it: every switch on without it, each
// switch off on its own, and a damaged file reported with every switch on and
// no webhook. Each webhook line's URL is taken in order, or refused on its own
// line; no text ever shows a URL, which holds its token ("T0KEN").
TEST_P(NoticeSettingsRead, GivesTheSwitchesOrTheDefaultsAndTheProblem) {
  const fs::path folder = freshTestFolder("files");
  // Binary mode keeps \r\n and \n as the row has them on every platform. The temporary stream
  // closes at the end of this statement, so the text is on file before it is read.
  if (GetParam().text) std::ofstream(folder / kNoticeSettingsName, std::ios::binary) << *GetParam().text;
  const NoticeSettingsReading reading = readNoticeSettings(folder);
  EXPECT_EQ(reading.switches, GetParam().switches);
  EXPECT_EQ(!reading.problem.empty(), GetParam().damaged) << reading.problem;
  if (GetParam().damaged) {
    EXPECT_NE(reading.problem.find(kNoticeSettingsName), std::string::npos);
  }
  EXPECT_EQ(reading.webhooks, GetParam().webhooks);
  EXPECT_EQ(reading.bench, GetParam().bench);
  // Must stop the test on a mismatch, since the loop below indexes the row's list by the reading's
  // size.
  ASSERT_EQ(reading.refusals.size(), GetParam().refused.size());
  for (std::size_t i = 0; i < reading.refusals.size(); ++i)
    EXPECT_NE(reading.refusals[i].find("の " + GetParam().refused[i]), std::string::npos) << reading.refusals[i];
  for (const std::string& text : reading.refusals) EXPECT_EQ(text.find("T0KEN"), std::string::npos) << text;
  EXPECT_EQ(reading.problem.find("T0KEN"), std::string::npos) << reading.problem;
}

const std::string kHead = "Kelvora notices 1\n";
// In the order sound, alert, desktop, as the three single-switch rows below show.
const NoticeSwitches kAllOn{true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Files, NoticeSettingsRead,
    ::testing::Values(
        ReadCase{"absent", std::nullopt, kAllOn, false}, ReadCase{"versionOnly", kHead, kAllOn, false},
        ReadCase{"soundOff", kHead + "sound=off\n", {false, true, true}, false},
        ReadCase{"alertOff", kHead + "alert=off\n", {true, false, true}, false},
        ReadCase{"desktopOff", kHead + "desktop=off\n", {true, true, false}, false},
        ReadCase{"allOffCrLfComments",
                 "Kelvora notices 1\r\n# quiet bench\r\n\r\nsound=off\r\nalert=off\r\ndesktop=off",
                 {false, false, false},
                 false},
        ReadCase{"offThenOn", kHead + "sound=off\nsound=on\n", kAllOn, false}, ReadCase{"empty", "", kAllOn, true},
        ReadCase{"noVersion", "sound=off\n", kAllOn, true},
        ReadCase{"otherVersion", "Kelvora notices 2\nsound=off\n", kAllOn, true},
        ReadCase{"unknownKey", kHead + "sound=off\nvolume=3\n", kAllOn, true},
        ReadCase{"badValue", kHead + "sound=no\n", kAllOn, true}, ReadCase{"noEquals", kHead + "sound\n", kAllOn, true},
        ReadCase{"spaces", kHead + "sound = off\n", kAllOn, true},
        ReadCase{"webhooks",
                 kHead + "webhook=https://hooks.example.com/T0KEN/B/X\r\nsound=off\r\n"
                         "webhook=http://10.0.0.5:8080/n?t=T0KEN\r\n",
                 {false, true, true},
                 false,
                 {"https://hooks.example.com/T0KEN/B/X", "http://10.0.0.5:8080/n?t=T0KEN"}},
        ReadCase{"bench", kHead + "bench=ベンチ 3\n", kAllOn, false, {}, "ベンチ 3"},
        ReadCase{"badScheme",
                 kHead + "sound=off\nwebhook=ftp://h.example.com/T0KEN\nwebhook=https://ok.example.com/\n",
                 {false, true, true},
                 false,
                 {"https://ok.example.com/"},
                 {},
                 {"3 行目の webhook="}},
        ReadCase{"unparsable",
                 kHead + "webhook=not a url T0KEN\nwebhook=\nwebhook=https://h.example.com:99999/T0KEN\n",
                 kAllOn,
                 false,
                 {},
                 {},
                 {"2 行目の webhook=", "3 行目の webhook=", "4 行目の webhook="}},
        ReadCase{"benchNotUtf8",
                 kHead + "sound=off\nbench=\x83\x78\x83\x93\x83\x60\n",
                 {false, true, true},
                 false,
                 {},
                 {},
                 {"3 行目の bench="}},
        ReadCase{"benchOverlongOrSurrogate",
                 kHead + "bench=\xC0\xAF\nbench=\xED\xA0\x80\n",
                 kAllOn,
                 false,
                 {},
                 {},
                 {"2 行目の bench=", "3 行目の bench="}},
        ReadCase{"benchTruncated", kHead + "bench=\xE3\x83\n", kAllOn, false, {}, {}, {"2 行目の bench="}},
        ReadCase{"benchFourBytes", kHead + "bench=lab\xF0\x9F\x94\x8B\n", kAllOn, false, {}, "lab\xF0\x9F\x94\x8B"},
        ReadCase{"damagedDropsWebhooks", kHead + "webhook=https://ok.example.com/\nvolume=3\n", kAllOn, true},
        ReadCase{"damagedLineNotShown", kHead + "https://hooks.example.com/T0KEN\n", kAllOn, true},
        ReadCase{"misspeltKeyNotShown", kHead + "webhok=https://hooks.example.com/T0KEN\n", kAllOn, true}),
    RowName());

// A file the program cannot read (here a folder of that name) is reported, and
// every switch stays on.
TEST(NoticeSettingsRead, AnUnreadableFileIsReported) {
  const fs::path folder = freshTestFolder("files");
  // The name exists, so this must not pass for the absent file, which gives no problem.
  fs::create_directory(folder / kNoticeSettingsName);
  const NoticeSettingsReading reading = readNoticeSettings(folder);
  EXPECT_EQ(reading.switches, kAllOn);
  EXPECT_FALSE(reading.problem.empty());
}

}  // namespace
}  // namespace kelvora::test
