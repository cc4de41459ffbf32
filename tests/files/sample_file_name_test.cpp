#include "files/sample_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {
namespace {

struct NameCase {
  const char* name;
  bool refusedOnWindows;
};

// The Windows rules are checked on every build, so that both builds are known
// to refuse the same names; only the Windows build applies them.
TEST(WindowsNameRules, RefuseStreamsAndDeviceNamesOnly) {
  const NameCase cases[] = {
      {"run", false},        {"run:x", true},      {":", true},          {"a:b:c", true},
      {"CON", true},         {"con", true},        {"Con.txt", true},    {"CON.tar.gz", true},
      {"PRN", true},         {"AUX", true},        {"NUL", true},        {"COM1", true},
      {"com9.csv", true},    {"LPT1", true},       {"lpt9", true},       {"COM0", false},
      {"LPT10", false},      {"COM", false},       {"CONSOLE", false},   {"NULL", false},
      {"xCON", false},       {"run.CON", false},   {"電池_CON", false},  {"AUX_1", false},
  };
  for (const NameCase& c : cases) EXPECT_EQ(breaksWindowsNameRules(c.name), c.refusedOnWindows) << c.name;
}

TEST(PlainFileName, AppliesTheWindowsRulesOnlyOnWindows) {
#ifdef _WIN32
  const bool windows = true;
#else
  const bool windows = false;
#endif
  for (const char* name : {"CON", "run:stream", "lpt1.log"}) EXPECT_EQ(isPlainFileName(name), !windows) << name;
  EXPECT_TRUE(isPlainFileName("電池01"));
}

}  // namespace
}  // namespace kelvora
