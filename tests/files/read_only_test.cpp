#include "files/read_only.h"

#include <gtest/gtest.h>

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;

class ReadOnlyTest : public ::testing::Test {
 protected:
  fs::path folder = test::freshTestFolder("files");
  fs::path file = folder / "run.csv";
};

#ifdef _WIN32

DWORD attributesOf(const fs::path& path) { return GetFileAttributesW(path.c_str()); }

// The protection is the file's read-only attribute; its other attributes stay.
TEST_F(ReadOnlyTest, SetsAndClearsTheReadOnlyAttributeAndKeepsTheOthers) {
  test::writeBytes(file, "x");
  ASSERT_NE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), 0);

  ASSERT_TRUE(makeReadOnly(file));
  EXPECT_EQ(attributesOf(file), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(isReadOnly(file));
  EXPECT_FALSE(test::hasWriteBits(file));

  ASSERT_TRUE(makeWritable(file));
  EXPECT_EQ(attributesOf(file), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(isReadOnly(file));
}

// FILE_ATTRIBUTE_NORMAL stands only alone: it never goes with the read-only bit.
TEST_F(ReadOnlyTest, AFileWithoutOtherAttributesTakesAndLosesTheReadOnlyBit) {
  test::writeBytes(file, "x");
  ASSERT_NE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL), 0);
  ASSERT_TRUE(makeReadOnly(file));
  EXPECT_EQ(attributesOf(file) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(makeWritable(file));
  EXPECT_EQ(attributesOf(file) & FILE_ATTRIBUTE_READONLY, 0u);
}

// Whether this system refuses writes to a file with the read-only attribute:
// Windows does for every user; Wine keeps the attribute as the file's Unix
// write bits, which root passes.
bool attributeRefusesWrites(const fs::path& probe) {
  test::writeBytes(probe, "");
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
  const bool refused = !std::ofstream(probe, std::ios::app).is_open();
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  return refused;
}

TEST_F(ReadOnlyTest, AProtectedFileRefusesWritesUntilItIsWritableAgain) {
  if (!attributeRefusesWrites(folder / "probe")) GTEST_SKIP() << "this system writes read-only files (Wine as root)";
  test::writeBytes(file, "a");
  ASSERT_TRUE(makeReadOnly(file));
  EXPECT_FALSE(std::ofstream(file, std::ios::app).is_open());
  EXPECT_EQ(test::fileBytes(file), "a");
  ASSERT_TRUE(makeWritable(file));
  EXPECT_TRUE(std::ofstream(file, std::ios::app) << "b");
  EXPECT_EQ(test::fileBytes(file), "ab");
}

#else

// POSIX has no read-only attribute: every write bit goes, the owner's comes back.
TEST_F(ReadOnlyTest, RemovesEveryWriteBitAndGivesTheOwnersBack) {
  test::writeBytes(file, "x");
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_write | fs::perms::others_write);

  ASSERT_TRUE(makeReadOnly(file));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(isReadOnly(file));

  ASSERT_TRUE(makeWritable(file));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_all);
  EXPECT_FALSE(isReadOnly(file));
}

#endif

TEST_F(ReadOnlyTest, AMissingFileIsAFailureAndNotReadOnly) {
  EXPECT_FALSE(makeReadOnly(file));
  EXPECT_FALSE(makeWritable(file));
  EXPECT_FALSE(isReadOnly(file));
}

}  // namespace
}  // namespace kelvora
