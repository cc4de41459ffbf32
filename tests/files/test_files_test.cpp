/*
 * Checks how the names of one test's files are derived from a base name, and which names count as
 * a sample file. Each table row is run both ways: from the base to every file name, and from the
 * sample file's name back to the base and across to the files beside it. Smaller tests cover names
 * where the extension is missing, in upper case or all there is.
 */
#include "files/test_files.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf8_path.h"
#include "support/case_names.h"

namespace kelvora {
namespace {

struct BaseCase {
  const char* name;
  const char* base;
  const char* sample;
  const char* resistance;
  const char* steps;
};

class TestFileNames : public ::testing::TestWithParam<BaseCase> {};

TEST_P(TestFileNames, AreTheBaseNameWithTheirEndings) {
  const BaseCase& c = GetParam();
  EXPECT_EQ(sampleFileName(c.base), c.sample);
  EXPECT_EQ(resistanceFileName(c.base), c.resistance);
  EXPECT_EQ(sampleBaseName(c.sample), c.base);
  EXPECT_EQ(resistancePathOf(c.sample), c.resistance);
  EXPECT_EQ(stepsFileName(c.base), c.steps);
  EXPECT_EQ(stepsPathOf(c.sample), c.steps);
  EXPECT_EQ(programFileName(c.base), c.base + std::string("_program.txt"));
  EXPECT_EQ(programPathOf(c.sample), c.base + std::string("_program.txt"));
  // The names are UTF-8, so the expected path goes through pathFromUtf8 as well; on Windows a path
  // made straight from the char string would be read in the system's code page.
  EXPECT_EQ(sampleFilePath("lab", c.base), std::filesystem::path("lab") / pathFromUtf8(c.sample));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TestFileNames,
    ::testing::Values(BaseCase{"plain", "cell", "cell.csv", "cell_IR.csv", "cell_steps.csv"},
                      BaseCase{"with a counter", "電池_001", "電池_001.csv", "電池_001_IR.csv", "電池_001_steps.csv"},
                      BaseCase{"with a dot", "run.2", "run.2.csv", "run.2_IR.csv", "run.2_steps.csv"},
                      BaseCase{"ending in csv", "csv", "csv.csv", "csv_IR.csv", "csv_steps.csv"}),
    test::RowName());

// The match here is exact, so cell.CSV stays whole, while resistancePathOf below does replace an
// upper-case extension.
TEST(SampleBaseName, TakesOffOnlyAnEndingAfterAName) {
  EXPECT_EQ(sampleBaseName(".csv"), ".csv");
  EXPECT_EQ(sampleBaseName("cell"), "cell");
  EXPECT_EQ(sampleBaseName("cell.CSV"), "cell.CSV");
}

// The folder part stays as given with either separator, and the new ending is in lower case
// whatever the old one was.
TEST(ResistancePath, IsTheSampleFilesBaseWithIrBeforeItsExtension) {
  EXPECT_EQ(resistancePathOf("data/電池_001.csv"), "data/電池_001_IR.csv");
  EXPECT_EQ(resistancePathOf("C:\\data\\run.CSV"), "C:\\data\\run_IR.csv");
  EXPECT_EQ(resistancePathOf("data/run"), "data/run_IR.csv");
  EXPECT_EQ(stepsPathOf("C:\\data\\cell_001.CSV"), "C:\\data\\cell_001_steps.csv");
}

struct FoundCase {
  const char* name;
  const char* fileName;
  bool sample;
};

class FoundSampleFile : public ::testing::TestWithParam<FoundCase> {};

TEST_P(FoundSampleFile, IsACsvButNoFileBesideOne) {
  EXPECT_EQ(namesSampleFile(GetParam().fileName), GetParam().sample);
}

// Case makes no difference here, neither in the extension nor in the _IR and _steps endings that
// rule a name out.
INSTANTIATE_TEST_SUITE_P(Names, FoundSampleFile,
                         ::testing::Values(FoundCase{"sample", "cell.csv", true},
                                           FoundCase{"upper case", "CELL.CSV", true},
                                           FoundCase{"internal resistance", "cell_IR.csv", false},
                                           FoundCase{"internal resistance upper case", "cell_ir.CSV", false},
                                           FoundCase{"steps", "cell_001_steps.csv", false},
                                           FoundCase{"steps upper case", "cell_STEPS.CSV", false},
                                           FoundCase{"only the ending", ".csv", false},
                                           FoundCase{"other ending", "cell.txt", false},
                                           FoundCase{"kept aside", "cell.csv.unreadable", false}),
                         test::RowName());

}  // namespace
}  // namespace kelvora
