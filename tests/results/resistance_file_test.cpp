// The internal-resistance file beside a sample file, read back as the report
// reads it: its pulses and their first, last and mean resistance.
#include "results/resistance_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

// The start of the sample file the IR files below stand beside.
constexpr std::string_view kStart = "2024/05/01,10:00:00";

class ResistanceFileRead : public SampleFiles {
 protected:
  ResistanceFileReading read(const std::string& base) {
    err.str("");
    return readResistanceFile(path(base + ".csv"), kStart, err);
  }
  std::ostringstream err;
};

TEST_F(ResistanceFileRead, ReadsEveryPulseAndItsFigures) {
  writeResistanceFile("cell", {pulseLine("10:10:05", "0:10:00", "50.00"), pulseLine("10:20:05", "0:20:00", "52.50"),
                               pulseLine("10:30:05", "0:30:00", "57.25")});
  const ResistanceFileReading file = read("cell");
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(file.read);
  EXPECT_EQ(file.path, path("cell_IR.csv"));
  ASSERT_EQ(file.pulses.size(), 3u);
  EXPECT_EQ(file.pulses[0], (RecordedPulse{"2024/05/01", "10:10:05", "0:10:00", 1.0, 12.345, 3.0, 12.245, 50.0}));
  EXPECT_EQ(file.figures.count, 3);
  EXPECT_DOUBLE_EQ(file.figures.first, 50.0);
  EXPECT_DOUBLE_EQ(file.figures.last, 57.25);
  EXPECT_DOUBLE_EQ(file.figures.mean(), 53.25);
  EXPECT_EQ(file.skippedLines, 0u);
}

// Each damaged line is named with its number and left out; the pulses around
// it still count, the first and last among the readable ones.
TEST_F(ResistanceFileRead, DamagedLinesAreReportedWithTheirNumberAndLeftOut) {
  const std::string name = path("cell_IR.csv");
  writeResistanceFile(
      "cell", {"2024/05/01,10:05:00,0:05:00,1.000,12.345,3.000,12.245", pulseLine("10:10:05", "0:10:00", "40.00"),
               "2024/13/01,10:15:00,0:15:00,1.000,12.345,3.000,12.245,99.00", pulseLine("25:00:00", "0:20:00", "99.00"),
               pulseLine("10:25:00", "0:2500", "99.00"), "2024/05/01,10:30:00,0:30:00,1.000,12.345,x,12.245,99.00",
               pulseLine("10:35:00", "0:35:00", "1e99"), pulseLine("10:40:05", "0:40:00", "60.00"),
               pulseLine("10:45:00", "0:45:00", "99.00") + "," + std::string(1100, '9')});
  const ResistanceFileReading file = read("cell");
  EXPECT_EQ(err.str(),
            name + ":2: 7 columns instead of 8\n" + name + ":4: column 1 (日付) is no date YYYY/MM/DD\n" + name +
                ":5: column 2 (時間) is no time of day hh:mm:ss\n" + name + ":6: column 3 (経過時間) is not h:mm:ss\n" +
                name + ":7: column 6 (電流2[A]) is no number in range\n" + name +
                ":8: column 8 (内部抵抗[mΩ]) is no number in range\n" + name + ":10: longer than 1024 bytes\n");
  EXPECT_TRUE(file.read);
  EXPECT_EQ(file.pulses.size(), 2u);
  EXPECT_EQ(file.skippedLines, 7u);
  EXPECT_EQ(file.figures, (ResistanceFigures{2, 40.0, 60.0, 100.0}));
}

TEST_F(ResistanceFileRead, AHalfLastLineIsLeftOut) {
  writeResistanceFile("cell", {pulseLine("10:10:05", "0:10:00", "40.00")});
  const std::string bytes = kelvora::test::fileBytes(file("cell_IR.csv"));
  writeBytes("cell_IR.csv", bytes + pulseLine("10:20:05", "0:20:00", "45.00"));
  const ResistanceFileReading file = read("cell");
  EXPECT_EQ(err.str(), path("cell_IR.csv") + ":3: a half line: the file stops before its line end\n");
  EXPECT_EQ(file.figures.count, 1);
}

// A test without pulses writes no IR file: nothing to say about it.
TEST_F(ResistanceFileRead, NoFileIsNoPulseAndNoMessage) {
  writeSampleFile("cell.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000")});
  const ResistanceFileReading file = read("cell");
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(file.read);
  EXPECT_EQ(file.figures, ResistanceFigures{});
}

struct OwnerCase {
  const char* name;
  std::string named;                // the test the file names; empty: a file without that line
  std::vector<std::string> pulses;  // their clocks, each 50.00 mΩ
  std::int32_t counted;             // the pulses taken as this test's
  std::uint64_t earlier;            // left out as from before its start
  std::string otherTest;
  friend std::ostream& operator<<(std::ostream& os, const OwnerCase& c) { return os << c.name; }
};

class ResistanceFileOwner : public ResistanceFileRead, public ::testing::WithParamInterface<OwnerCase> {};

// Only the pulses of the test that starts at kStart are its own: a file that
// names another test gives none, and a file of an earlier version (no such
// line) gives those from its start on.
TEST_P(ResistanceFileOwner, GivesOnlyThePulsesOfThisTest) {
  const OwnerCase& c = GetParam();
  std::vector<std::string> lines;
  for (const std::string& clock : c.pulses) lines.push_back(pulseLine(clock, "0:10:00", "50.00"));
  writeResistanceFile("cell", lines, c.named);
  const ResistanceFileReading file = read("cell");
  EXPECT_EQ(file.read, c.otherTest.empty());
  EXPECT_EQ(file.named, c.named == kStart);
  EXPECT_EQ(file.figures.count, c.counted);
  EXPECT_EQ(file.earlierPulses, c.earlier);
  EXPECT_EQ(file.otherTest, c.otherTest);
  std::string said;
  if (!c.otherTest.empty())
    said = path("cell_IR.csv") + ": is the file of another test (started " + c.otherTest +
           "), not of this one; it is left out\n";
  if (c.earlier > 0) said = path("cell_IR.csv") + ":2: a pulse from before this test began; left out\n";
  EXPECT_EQ(err.str(), said);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResistanceFileOwner,
    ::testing::Values(
        OwnerCase{"names this test", std::string(kStart), {"10:10:05", "10:20:05"}, 2, 0, ""},
        OwnerCase{"names another test", "2024/04/30,08:00:00", {"08:10:05", "10:20:05"}, 0, 0, "2024/04/30 08:00:00"},
        OwnerCase{"an earlier version's, one pulse before the start", "", {"09:59:59", "10:10:05"}, 1, 1, ""},
        OwnerCase{"an earlier version's, all from the test", "", {"10:00:00", "10:10:05"}, 2, 0, ""}),
    kelvora::test::RowName());

struct RefusedCase {
  const char* name;
  std::string bytes;  // of cell_IR.csv
  const char* message;
  friend std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }
};

class RefusedResistanceFile : public ResistanceFileRead, public ::testing::WithParamInterface<RefusedCase> {};

// A file that is no IR file gives no figures, whatever lines follow its first.
TEST_P(RefusedResistanceFile, GivesNoFiguresAndSaysWhy) {
  const RefusedCase& c = GetParam();
  writeBytes("cell_IR.csv", c.bytes);
  const ResistanceFileReading file = read("cell");
  EXPECT_EQ(err.str(), path("cell_IR.csv") + ": " + c.message + "\n");
  EXPECT_FALSE(file.read);
  EXPECT_TRUE(file.pulses.empty());
  EXPECT_EQ(file.figures, ResistanceFigures{});
}

const char* const kNotIr =
    "is not a Kelvora internal-resistance file (its first line is not the resistance header); it is left out";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedResistanceFile,
    ::testing::Values(
        RefusedCase{"sample header",
                    kelvora::test::cp932FileBytes({sampleHeader(), pulseLine("10:10:05", "0:10:00", "40.00")}), kNotIr},
        RefusedCase{"header saved as UTF-8",
                    std::string(kResistanceHeader) + "\r\n" + pulseLine("10:10:05", "0:10:00", "40.00") + "\r\n",
                    kNotIr},
        RefusedCase{"no header", kelvora::test::cp932FileBytes({pulseLine("10:10:05", "0:10:00", "40.00")}), kNotIr},
        RefusedCase{"empty", "", kNotIr}),
    kelvora::test::RowName());

TEST_F(ResistanceFileRead, AFolderOfThatNameIsNamedAsSuch) {
  std::filesystem::create_directory(file("cell_IR.csv"));
  const ResistanceFileReading file = read("cell");
  EXPECT_EQ(err.str(), path("cell_IR.csv") + ": is a folder, not an internal-resistance file\n");
  EXPECT_FALSE(file.read);
}

}  // namespace
}  // namespace kelvora::test
