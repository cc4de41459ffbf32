#include "core/utf8_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora {
namespace {

struct NameCase {
  const char* name;
  std::string utf8;
};

class Utf8Path : public ::testing::TestWithParam<NameCase> {};

// A UTF-8 name becomes the file's own name (on Windows its wide name), and the
// folder listing turns it back into the same UTF-8; so does the whole path.
TEST_P(Utf8Path, NameReachesTheDiskAndComesBackUnchanged) {
  const std::filesystem::path folder = test::freshTestFolder("core");
  const std::filesystem::path inner = folder / pathFromUtf8("試験データ①");
  std::filesystem::create_directory(inner);
  const std::string& name = GetParam().utf8;
  const std::filesystem::path file = inner / pathFromUtf8(name);
  test::writeBytes(file, "x");
  EXPECT_EQ(test::fileNamesIn(inner), std::vector<std::string>{name});
  EXPECT_EQ(test::fileBytes(inner / pathFromUtf8(name)), "x");
  EXPECT_EQ(utf8FromPath(file.filename()), name);
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  EXPECT_EQ(utf8FromPath(file), utf8FromPath(folder) + separator + "試験データ①" + separator + name);
  EXPECT_EQ(pathFromUtf8(utf8FromPath(file)), file);
}

INSTANTIATE_TEST_SUITE_P(Names, Utf8Path,
                         ::testing::Values(NameCase{"kanji and a circled digit", "電池試験①.csv"},
                                           NameCase{"half-width kana and signs", "ｶﾅ～−_IR.csv"},
                                           NameCase{"hiragana with a blank", "でんち 試験.csv"},
                                           NameCase{"plain", "cell7_002.csv"}),
                         test::RowName());

TEST(Utf8Path, JapaneseNameIsTheSystemsOwnName) {
  const std::filesystem::path file = pathFromUtf8("電池試験①ｶﾅ～−.csv");
#ifdef _WIN32
  EXPECT_EQ(file.native(), L"電池試験①ｶﾅ～−.csv");
#else
  EXPECT_EQ(file.native(), "電池試験①ｶﾅ～−.csv");
#endif
}

TEST(Utf8Path, TextThatIsNoUtf8NamesNoFileOnWindows) {
#ifdef _WIN32
  EXPECT_TRUE(pathFromUtf8("run\xFF.csv").empty());
#else
  EXPECT_EQ(pathFromUtf8("run\xFF.csv").native(), "run\xFF.csv");
  EXPECT_EQ(utf8FromPath(pathFromUtf8("run\xFF.csv")), "run\xFF.csv");
#endif
}

}  // namespace
}  // namespace kelvora
