#include "files/window_place.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

TEST(WindowPlaceText, ComesBackAsItWasWritten) {
  const WindowPlace place{-1920, 24, 960, 680};  // on a screen left of the first
  EXPECT_EQ(windowPlaceText(place), "x=-1920\ty=24\twidth=960\theight=680\n");
  EXPECT_EQ(parseWindowPlace(windowPlaceText(place)), place);
}

struct DamagedCase {
  const char* name;
  std::string text;
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedPlace : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPlace, GivesNoPlace) { EXPECT_FALSE(parseWindowPlace(GetParam().text)); }

INSTANTIATE_TEST_SUITE_P(Texts, DamagedPlace,
                         ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"CutShort", "x=720\ty=0\twidth=96"},
                                           DamagedCase{"NoLineEnd", "x=720\ty=0\twidth=960\theight=680"},
                                           DamagedCase{"FieldMissing", "x=720\twidth=960\theight=680\n"},
                                           DamagedCase{"OtherOrder", "y=0\tx=720\twidth=960\theight=680\n"},
                                           DamagedCase{"NoNumber", "x=left\ty=0\twidth=960\theight=680\n"},
                                           DamagedCase{"Fraction", "x=720.5\ty=0\twidth=960\theight=680\n"},
                                           DamagedCase{"NoSize", "x=720\ty=0\twidth=0\theight=680\n"},
                                           DamagedCase{"HugeSize", "x=720\ty=0\twidth=960\theight=100001\n"},
                                           DamagedCase{"BeyondInt", "x=99999999999\ty=0\twidth=960\theight=680\n"},
                                           DamagedCase{"MoreAfter", "x=720\ty=0\twidth=960\theight=680\nx=1\n"},
                                           DamagedCase{"ForeignFile", "0,0,0,0,30,30,30,30\r\n"}),
                         RowName());

class WindowPlaceFile : public ::testing::Test {
 protected:
  fs::path folder = freshTestFolder("window-place");
  fs::path file = folder / kGraphPlaceName;
};

TEST_F(WindowPlaceFile, IsWrittenAsOneStepAndReadBack) {
  EXPECT_FALSE(readWindowPlace(file));
  ASSERT_TRUE(writeWindowPlace(file, {100, 50, 500, 400}));
  EXPECT_EQ(fileBytes(file), "x=100\ty=50\twidth=500\theight=400\n");
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{kGraphPlaceName});  // no temporary file left
  ASSERT_TRUE(writeWindowPlace(file, {0, 0, 960, 680}));
  EXPECT_EQ(readWindowPlace(file), (WindowPlace{0, 0, 960, 680}));
}

// Whatever stands at its name, reading gives a place or none, and nothing else.
TEST_F(WindowPlaceFile, AnUnreadableFileGivesNoPlace) {
  writeBytes(file, std::string(100 * 1024, 'x'));
  EXPECT_FALSE(readWindowPlace(file));
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_FALSE(readWindowPlace(file));
}

}  // namespace
}  // namespace kelvora::test
