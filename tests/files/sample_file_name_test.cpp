#include "files/sample_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora {
namespace {

struct NameCase {
  const char* name;
  bool refusedOnWindows;
};

// The Windows rules are checked on every build, so that both builds are known
// to refuse the same names; only the Windows build applies them.
TEST(WindowsNameRules, RefuseStreamsReservedCharactersTrailingDotsOrSpacesAndDeviceNames) {
  const NameCase cases[] = {
      {"run", false},     {"run:x", true},    {":", true},          {"a:b:c", true},    {"CON", true},
      {"con", true},      {"Con.txt", true},  {"CON.tar.gz", true}, {"PRN", true},      {"AUX", true},
      {"NUL", true},      {"COM1", true},     {"com9.csv", true},   {"LPT1", true},     {"lpt9", true},
      {"COM0", false},    {"LPT10", false},   {"COM", false},       {"CONSOLE", false}, {"NULL", false},
      {"xCON", false},    {"run.CON", false}, {"電池_CON", false},  {"AUX_1", false},   {"run.", true},
      {"run ", true},     {"run. .", true},   {"電池 ", true},      {"run..x", false},  {" run", false},
      {".run", false},    {"run 1", false},   {"a*b", true},        {"a?b", true},      {"a\"b", true},
      {"a<b", true},      {"a>b", true},      {"a|b", true},        {"～−①", false},    {"CON ", true},
      {"NUL .csv", true}, {"com1  .x", true}, {" CON", false},      {"CON_", false},
  };
  for (const NameCase& c : cases) EXPECT_EQ(breaksWindowsNameRules(c.name), c.refusedOnWindows) << c.name;
}

TEST(PlainFileName, AppliesTheWindowsRulesOnlyOnWindows) {
#ifdef _WIN32
  const bool windows = true;
#else
  const bool windows = false;
#endif
  for (const char* name : {"CON", "run:stream", "lpt1.log", "a?b", "NUL "})
    EXPECT_EQ(isPlainFileName(name), !windows) << name;
  // A base name: the extension that follows keeps a trailing dot or space inside.
  for (const char* name : {"電池01", "run.", "run ", "   "}) EXPECT_TRUE(isPlainFileName(name)) << name;
}

// A UTF-8 name becomes the file's own name: on Windows its wide name, which the
// folder listing turns back into the same UTF-8.
TEST(PathFromUtf8, JapaneseNameReachesTheDiskAndComesBackUnchanged) {
  const std::filesystem::path folder = test::freshTestFolder("files");
  const std::string name = "電池試験①ｶﾅ～−.csv";
  const std::filesystem::path file = folder / pathFromUtf8(name);
#ifdef _WIN32
  EXPECT_EQ(file.filename().native(), L"電池試験①ｶﾅ～−.csv");
#else
  EXPECT_EQ(file.filename().native(), name);
#endif
  test::writeBytes(file, "x");
  EXPECT_EQ(test::fileNamesIn(folder), std::vector<std::string>{name});
  EXPECT_EQ(test::fileBytes(folder / pathFromUtf8(name)), "x");
}

TEST(PathFromUtf8, TextThatIsNoUtf8NamesNoFileOnWindows) {
#ifdef _WIN32
  EXPECT_TRUE(pathFromUtf8("run\xFF.csv").empty());
#else
  EXPECT_EQ(pathFromUtf8("run\xFF.csv").native(), "run\xFF.csv");
#endif
}

}  // namespace
}  // namespace kelvora
