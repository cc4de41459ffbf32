/*
 * Checks the two steps that decide whether the status page may run: readStatusPageSettings turns a
 * text file in the program folder into settings and a problem text, and statusPageRefusal judges
 * settings by their address and token. Reading looks at the form alone, so a token of three
 * characters is read without a problem; its length is a matter for the second step. A damaged file
 * gives the same settings as a missing one, and only the problem text tells them apart. Neither
 * the problem nor the refusal may repeat a token.
 */
#include "files/status_page_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

// The version line has to come first. An empty file, or one that begins with a key, counts as
// damaged.
const std::string kHead = "Kelvora status page 1\n";
// 16 characters; the refusal rows use the same text without its last letter, 15 characters, for
// the short token.
const std::string kToken = "0123456789abcdef";  // the shortest taken

StatusPageSettings settingsOf(bool on, std::uint16_t port, std::string address, std::string token) {
  return {on, port, std::move(address), std::move(token)};
}
// The defaults, with the page off. A file without a fault changes only the keys it names, while a
// damaged one falls back to all four values, including keys that were read before the bad line.
const StatusPageSettings kOff = settingsOf(false, 8765, "127.0.0.1", "");

struct ReadCase {
  const char* name;
  // No text and an empty text are different cases: without a file the page is simply off, but an
  // empty file has no version line and is reported.
  std::optional<std::string> text;  // nothing: no file
  StatusPageSettings settings;
  bool damaged;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class StatusPageSettingsRead : public ::testing::TestWithParam<ReadCase> {};

// Off without the file, each key on its own, and a damaged file off whatever
// it held, its problem naming the file but never a value (a token among them).
TEST_P(StatusPageSettingsRead, GivesTheSettingsOrOffAndTheProblem) {
  const fs::path folder = freshTestFolder("files");
  // Binary mode keeps the line ends as the row gives them, also on Windows, where text mode would
  // turn each \n into \r\n. The stream is a temporary and closes at the end of the statement,
  // before the file is read.
  if (GetParam().text) std::ofstream(folder / kStatusPageSettingsName, std::ios::binary) << *GetParam().text;
  const StatusPageSettingsReading reading = readStatusPageSettings(folder);
  EXPECT_EQ(reading.settings, GetParam().settings);
  EXPECT_EQ(!reading.problem.empty(), GetParam().damaged) << reading.problem;
  if (GetParam().damaged) {
    EXPECT_NE(reading.problem.find(kStatusPageSettingsName), std::string::npos);
    // Bites in the two rows that hold the word: one under a misspelt key, one on a line without an
    // equals sign. Quoting the bad line in the problem would be the easy way to show a token.
    EXPECT_EQ(reading.problem.find("secret"), std::string::npos) << reading.problem;
  }
}

// A key given twice takes its last value: page=on and then page=off is off, and port=1 and then
// port=65535 leaves 65535. The value begins after the first equals sign, so token=a=b gives "a=b".
// Blank lines and lines starting with # are skipped, and both kinds of line end are read.
INSTANTIATE_TEST_SUITE_P(
    Files, StatusPageSettingsRead,
    ::testing::Values(
        ReadCase{"absent", std::nullopt, kOff, false}, ReadCase{"versionOnly", kHead, kOff, false},
        ReadCase{"on", kHead + "page=on\n", settingsOf(true, 8765, "127.0.0.1", ""), false},
        ReadCase{"everyKeyCrLfComments",
                 "Kelvora status page 1\r\n# lab\r\n\r\npage=on\r\nport=9000\r\naddress=192.0.2.7\r\ntoken=" + kToken +
                     "\r\n",
                 settingsOf(true, 9000, "192.0.2.7", kToken), false},
        ReadCase{"onThenOff", kHead + "page=on\npage=off\n", kOff, false},
        ReadCase{"tokenWithEquals", kHead + "token=a=b\n", settingsOf(false, 8765, "127.0.0.1", "a=b"), false},
        ReadCase{"lowestAndHighestPort", kHead + "port=1\nport=65535\n", settingsOf(false, 65535, "127.0.0.1", ""),
                 false},
        ReadCase{"empty", "", kOff, true}, ReadCase{"noVersion", "page=on\n", kOff, true},
        ReadCase{"otherVersion", "Kelvora status page 2\npage=on\n", kOff, true},
        ReadCase{"unknownKeyHoldingASecret", kHead + "page=on\ntokn=secret-secret-secret\n", kOff, true},
        ReadCase{"secretWithoutEquals", kHead + "page=on\nsecret-secret-secret\n", kOff, true},
        ReadCase{"badSwitch", kHead + "page=yes\n", kOff, true}, ReadCase{"portZero", kHead + "port=0\n", kOff, true},
        ReadCase{"portTooHigh", kHead + "port=65536\n", kOff, true},
        ReadCase{"portNotANumber", kHead + "page=on\nport=80a\n", kOff, true},
        ReadCase{"emptyAddress", kHead + "page=on\naddress=\n", kOff, true}),
    RowName());

// A file the program cannot read (here a folder of that name) is reported, and the page stays off.
TEST(StatusPageSettingsRead, AnUnreadableFileIsReported) {
  const fs::path folder = freshTestFolder("files");
  // A folder exists under the name but cannot be read as a file, so this must not pass for the
  // case without a file, which has no problem text.
  fs::create_directory(folder / kStatusPageSettingsName);
  const StatusPageSettingsReading reading = readStatusPageSettings(folder);
  EXPECT_EQ(reading.settings, kOff);
  EXPECT_FALSE(reading.problem.empty());
}

struct RefusalCase {
  const char* name;
  std::string address;
  std::string token;
  bool refused;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class StatusPageRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Beyond this machine's loopback only with a token of 16 characters or more;
// a token given is never a short one; the refusal never shows the token.
TEST_P(StatusPageRefusal, AllowsTheNetworkOnlyWithALongEnoughToken) {
  const RefusalCase& c = GetParam();
  const std::optional<std::string> refusal = statusPageRefusal(settingsOf(true, 8765, c.address, c.token));
  EXPECT_EQ(refusal.has_value(), c.refused);
  // An empty token is left out because find gives position 0 for an empty text, and the check
  // would then fail on every refusal.
  if (refusal && !c.token.empty()) {
    EXPECT_EQ(refusal->find(c.token), std::string::npos) << *refusal;
  }
}

INSTANTIATE_TEST_SUITE_P(Rule, StatusPageRefusal,
                         ::testing::Values(RefusalCase{"loopbackWithoutToken", "127.0.0.1", "", false},
                                           RefusalCase{"otherLoopbackWithoutToken", "127.8.9.10", "", false},
                                           RefusalCase{"ipv6LoopbackWithoutToken", "::1", "", false},
                                           RefusalCase{"lanWithoutToken", "192.168.1.20", "", true},
                                           RefusalCase{"anyAddressWithoutToken", "0.0.0.0", "", true},
                                           RefusalCase{"ipv6AnyWithoutToken", "::", "", true},
                                           RefusalCase{"nameWithoutToken", "localhost", "", true},
                                           RefusalCase{"lookalikeWithoutToken", "127.0.0.1.example", "", true},
                                           RefusalCase{"octetTooLargeWithoutToken", "127.0.0.256", "", true},
                                           RefusalCase{"lanWithToken", "192.168.1.20", kToken, false},
                                           RefusalCase{"anyAddressWithToken", "0.0.0.0", kToken, false},
                                           RefusalCase{"lanWithShortToken", "192.168.1.20", "0123456789abcde", true},
                                           RefusalCase{"loopbackWithShortToken", "127.0.0.1", "0123456789abcde", true},
                                           RefusalCase{"loopbackWithToken", "127.0.0.1", kToken, false}),
                         RowName());

}  // namespace
}  // namespace kelvora::test
