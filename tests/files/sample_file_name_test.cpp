/*
 * Pins three checks of file names against tables: breaksWindowsNameRules judges a name by the
 * Windows rules on either build, isPlainFileName applies those rules on Windows alone, and
 * fileNameRefusal gives the operator's message, or nothing for an accepted name. The messages are
 * compared in full, so a changed wording or another order of the checks shows up here. The refusal
 * also depends on the folder, because the room for a name is what the folder leaves of the
 * system's path limit. The tests pass folders only as paths and create none.
 */
#include "files/sample_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace kelvora {
namespace {

struct NameCase {
  const char* name;
  bool refusedOnWindows;
};

// The Windows rules are checked on every build, so that both builds are known
// to refuse the same names; only the Windows build applies them.
TEST(WindowsNameRules, RefuseStreamsReservedCharactersTrailingDotsOrSpacesAndDeviceNames) {
  // A device name counts in either letter case and up to the first dot, with blanks before that
  // dot dropped: "NUL .csv" comes down to NUL and is refused. "run.CON" passes because CON stands
  // after the dot, and " CON" because the leading blank belongs to the name. The digit runs from 1
  // to 9, so COM0 and LPT10 pass.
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

struct RefusalCase {
  const char* name;
  std::string fileName;
  std::optional<std::string> refusal;  // nothing: accepted
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// Counts repeats, while the limit counts bytes: "あ" takes three bytes in UTF-8, so 81 of them make
// 243 and fit into 244, and 82 make 246 and do not.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The first offending character is the one named: in "cell:4/x" the colon comes before the slash,
// so the slash goes unmentioned. This string and kLongest are initialised in order of definition
// and have to stay above the table that copies them.
const std::string kColon = "文字「:」は使えません。";
const std::string kLongest(244, 'a');  // with "_999_IR.csv" the 255 bytes of a file name

// clang-format off
const RefusalCase kRefusals[] = {
    {"plain", "cell01", std::nullopt},
    {"japanese", "電池試験①ｶﾅ～", std::nullopt},
    {"minus sign without cp932 form", "電池−1", "文字「−」は CP932 にないため使えません。"},
    {"dots and blanks inside", " run..x 1", std::nullopt},
    {"device-like names", "COM0_CONSOLE", std::nullopt},
    {"device name after a dot", "run.CON", std::nullopt},
    {"longest", kLongest, std::nullopt},
    {"longest japanese", repeated("あ", 81), std::nullopt},  // 243 bytes
    {"barcode slip", "cell:4/x", kColon},
    {"drive", "C:run", kColon},
    {"slash", "a/b", "文字「/」は使えません。"},
    {"backslash", "a\\b", "文字「\\」は使えません。"},
    {"star", "a*b", "文字「*」は使えません。"},
    {"question", "a?b", "文字「?」は使えません。"},
    {"quote", "a\"b", "文字「\"」は使えません。"},
    {"less", "a<b", "文字「<」は使えません。"},
    {"greater", "a>b", "文字「>」は使えません。"},
    {"bar", "a|b", "文字「|」は使えません。"},
    {"tab", "a\tb", "制御文字 (0x09) は使えません。"},
    {"delete", "a\x7F", "制御文字 (0x7F) は使えません。"},
    {"no cp932", "電池😀", "文字「😀」は CP932 にないため使えません。"},
    {"no utf8", "run\xFF", "UTF-8 として読めないバイト (0xFF) があります。"},
    {"cut utf8", "run\xE3\x81", "UTF-8 として読めないバイト (0xE3) があります。"},
    {"trailing dot", "run.", "末尾の「.」は使えません。"},
    {"trailing blank", "run ", "末尾の空白は使えません。"},
    {"dot", ".", "「.」と「..」はファイル名になりません。"},
    {"dot dot", "..", "「.」と「..」はファイル名になりません。"},
    {"con", "CON", "「CON」は Windows の装置名のため使えません。"},
    {"con lower case", "con", "「con」は Windows の装置名のため使えません。"},
    {"prn with extension", "Prn.txt", "「Prn」は Windows の装置名のため使えません。"},
    {"aux", "AUX", "「AUX」は Windows の装置名のため使えません。"},
    {"nul with a blank", "NUL .x", "「NUL」は Windows の装置名のため使えません。"},
    {"com9", "com9", "「com9」は Windows の装置名のため使えません。"},
    {"lpt1", "LPT1.log", "「LPT1」は Windows の装置名のため使えません。"},
    {"too long", kLongest + "a", "名前が長すぎます（244 バイトまで）。"},
    {"too long japanese", repeated("あ", 82), "名前が長すぎます（244 バイトまで）。"},
};
// clang-format on

class FileNameRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every build refuses what either system cannot take as a file of the program folder.
TEST_P(FileNameRefusal, NamesTheCharacterOrTheRule) {
#ifdef _WIN32
  // 3 characters of folder, 244 of name and 11 of suffix make 258. MAX_PATH is 260 with the
  // closing null, so 259 can be used; a folder two characters longer would turn the "longest" row
  // into a refusal.
  const std::filesystem::path folder = "C:\\";  // the longest name fills MAX_PATH but for one
#else
  const std::filesystem::path folder = "/lab/kelvora";
#endif
  EXPECT_EQ(fileNameRefusal(GetParam().fileName, folder), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameRefusal, ::testing::ValuesIn(kRefusals), test::RowName());

// The folder counts: a name that fits a file name may not fit the path.
TEST(FileNameRefusalInADeepFolder, SaysHowLongANameMayBeThere) {
#ifdef _WIN32
  const std::filesystem::path folder = L"C:\\" + std::wstring(200, L'd');  // 203 of the path's 259
  const std::string limit = "名前が長すぎます（44 文字まで）。";           // 259 - 203 - 1 - 11
#else
  const std::filesystem::path folder = "/" + std::string(4000, 'd');  // 4001 of the path's 4095
  const std::string limit = "名前が長すぎます（82 バイトまで）。";    // 4095 - 4001 - 1 - 11
#endif
  // Reads the number back out of the expected text, so that the tried lengths and the message
  // cannot drift apart. "（" is three bytes in UTF-8, hence the + 3, and stoul stops at the first
  // character that is no digit.
  const std::size_t fits = std::stoul(limit.substr(limit.find("（") + 3));
  EXPECT_EQ(fileNameRefusal(std::string(fits, 'r'), folder), std::nullopt);
  EXPECT_EQ(fileNameRefusal(std::string(fits + 1, 'r'), folder), limit);
}

}  // namespace
}  // namespace kelvora
