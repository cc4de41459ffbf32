/*
 * Checks that fncFile_LineAppend adds one CP932 line with CR LF, returns 0 and leaves the file
 * read-only, and that on failure it returns -1 and leaves no partial line behind. Files are
 * compared byte by byte, and failures are provoked with real obstacles in a scratch folder or with
 * a limit on the file size.
 */
#include "files/file_line_append.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <ostream>
#include <vector>

#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;
using test::fileBytes;
using test::hasWriteBits;

class LineAppendTest : public ::testing::Test {
 protected:
  // Has to stay declared before file, whose initializer uses it.
  fs::path folder = test::freshTestFolder("files");
  fs::path file = folder / "run.csv";
};

TEST_F(LineAppendTest, CreatesThenAppendsCp932LinesWithCrLfAndLeavesTheFileReadOnly) {
  ASSERT_EQ(fncFile_LineAppend(file, "日付,Ω"), 0);
  EXPECT_FALSE(hasWriteBits(file));
  ASSERT_EQ(fncFile_LineAppend(file, "1,2"), 0);
  // Two bytes per character: 93 FA and 95 74 for the heading, 83 B6 for the omega.
  EXPECT_EQ(fileBytes(file), "\x93\xFA\x95\x74,\x83\xB6\r\n1,2\r\n");
  EXPECT_FALSE(hasWriteBits(file));
}

// A file can be writable when a call finds it, for instance after a failed append, so the call
// must accept both states.
TEST_F(LineAppendTest, FileLeftWritableIsStillAppendedAndReadOnlyAgain) {
  test::writeBytes(file, "a\r\n");
  ASSERT_TRUE(hasWriteBits(file));
  ASSERT_EQ(fncFile_LineAppend(file, "b"), 0);
  EXPECT_EQ(fileBytes(file), "a\r\nb\r\n");
  EXPECT_FALSE(hasWriteBits(file));
}

struct Obstacle {
  const char* name;
  std::function<void(const fs::path& folder, const fs::path& file)> place;
  friend void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.name; }
};

// The obstacle sits at the very path to be written. The names are listed after it is placed, so
// the comparison shows only what the call itself adds or removes.
class LineAppendObstacleTest : public LineAppendTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(LineAppendObstacleTest, FailsWithoutWritingAnything) {
  GetParam().place(folder, file);
  const auto before = test::fileNamesIn(folder);
  EXPECT_EQ(fncFile_LineAppend(file, "x"), -1);
  EXPECT_EQ(test::fileNamesIn(folder), before);
}

std::vector<Obstacle> obstacles() {
  std::vector<Obstacle> rows{
      Obstacle{"directory", [](const fs::path&, const fs::path& f) { fs::create_directory(f); }}};
#ifndef _WIN32
  // Opening a pipe for writing would block until a reader comes. Windows has no
  // pipes in a folder, and makes links only with a privilege (Wine not at all).
  rows.push_back(Obstacle{"pipe", [](const fs::path&, const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }});
  rows.push_back(Obstacle{"link", [](const fs::path& d, const fs::path& f) {
                            // The target exists, so the append is refused because of the link and
                            // not because it leads nowhere.
                            test::writeBytes(d / "target", "t");
                            fs::create_symlink(d / "target", f);
                          }});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, LineAppendObstacleTest, ::testing::ValuesIn(obstacles()), test::RowName());

TEST_F(LineAppendTest, FolderThatIsAFileAndUnconvertibleLineFail) {
  test::writeBytes(folder / "plain", "p");
  EXPECT_EQ(fncFile_LineAppend(folder / "plain" / "run.csv", "x"), -1);
  // A missing folder is not created on the way.
  EXPECT_EQ(fncFile_LineAppend(folder / "missing" / "run.csv", "x"), -1);
  // CP932 has no code for this character, and the failure must come before the file is created.
  EXPECT_EQ(fncFile_LineAppend(file, "😀"), -1);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(fileBytes(folder / "plain"), "p");
}

TEST_F(LineAppendTest, WriteCutShortLeavesNoHalfLineForTheNextLineToJoin) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  ASSERT_EQ(fncFile_LineAppend(file, "header"), 0);
  const std::string before = fileBytes(file);
  {
    // "header" with CR LF is 8 bytes, so the limit is 13. The limit ends with this block, which
    // lets the later append succeed.
    test::FileSizeLimit limit(before.size() + 5);  // the line gets 5 of its bytes in
    EXPECT_EQ(fncFile_LineAppend(file, "2026/12/22,18:00:00,0,1.000"), -1);
  }
  EXPECT_EQ(fileBytes(file), before);
  EXPECT_TRUE(hasWriteBits(file));  // not protected again by the failed call
  ASSERT_EQ(fncFile_LineAppend(file, "next"), 0);
  EXPECT_EQ(fileBytes(file), "header\r\nnext\r\n");
#endif
}

TEST_F(LineAppendTest, FailedFirstWriteLeavesNoFileBehind) {
#ifdef _WIN32
  GTEST_SKIP() << test::kNoFileSizeLimit;
#else
  {
    // With no byte allowed, the file can be created but not filled, so the failed call has to
    // remove it again.
    test::FileSizeLimit limit(0);
    EXPECT_EQ(fncFile_LineAppend(file, "header"), -1);
  }
  EXPECT_FALSE(fs::exists(file));
#endif
}

}  // namespace
}  // namespace kelvora
