#include "report/cli/file_labels.h"

#include <gtest/gtest.h>

namespace kelvora::report {
namespace {

TEST(FileLabels, AreTheFileNamesWithoutCsvWhileTheyDiffer) {
  EXPECT_EQ(fileLabels({"/data/cell1.csv", "cell2.csv", "notes.CSV.bak"}),
            (std::vector<std::string>{"cell1", "cell2", "notes.CSV.bak"}));
}

TEST(FileLabels, SameNamesGetTheShortestTailOfTheirPathsThatTellsThemApart) {
  EXPECT_EQ(fileLabels({"/lab/a/run.csv", "/lab/b/run.csv", "/lab/a/other.csv"}),
            (std::vector<std::string>{"a/run", "b/run", "other"}));
  EXPECT_EQ(fileLabels({"/x/day1/rack/run.csv", "/x/day2/rack/run.csv"}),
            (std::vector<std::string>{"day1/rack/run", "day2/rack/run"}));
  // A name with no folder keeps what it has; the other grows until they differ.
  EXPECT_EQ(fileLabels({"run.csv", "old/run.csv"}), (std::vector<std::string>{"run", "old/run"}));
  // The same file twice cannot be told apart and keeps its whole path.
  EXPECT_EQ(fileLabels({"/a/run.csv", "/a/run.csv"}), (std::vector<std::string>{"/a/run", "/a/run"}));
  // Japanese folder names come back as they were given.
  EXPECT_EQ(fileLabels({"/試験/第一/電池①.csv", "/試験/第二/電池①.csv"}),
            (std::vector<std::string>{"第一/電池①", "第二/電池①"}));
}

}  // namespace
}  // namespace kelvora::report
