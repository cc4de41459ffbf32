#include "files/step_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/test_files.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

StepRecord record(StepKind kind, double setpoint) {
  StepRecord r;
  r.number = 12;
  r.label = "放電2";
  r.kind = kind;
  r.setpoint = setpoint;
  r.start = "2026/12/24 16:00:05";
  r.end = "2026/12/24 17:30:10";
  r.seconds = 5405;
  r.endText = "voltage <= 11.800 next";
  r.ampHours = 1.234564;
  r.wattHours = 14.56785;
  r.testAmpHours = 2.5;
  r.startVolt = 12.3456;
  r.endVolt = 11.7994;
  r.milliohm = 48.125;
  return r;
}

struct LineCase {
  const char* name;
  StepKind kind;
  double setpoint;
  std::string middle;  // the kind and setpoint columns
  std::string rest;    // the rest and resistance columns
};

class StepLineOf : public ::testing::TestWithParam<LineCase> {};

// Each kind writes its setpoint in its own unit and only its own last columns.
TEST_P(StepLineOf, WritesEachColumnInItsForm) {
  const LineCase& c = GetParam();
  EXPECT_EQ(stepLine(record(c.kind, c.setpoint)),
            "12,放電2," + c.middle +
                ",2026/12/24 16:00:05,2026/12/24 17:30:10,1:30:05,voltage <= 11.800 next,1.23456,14.5679,2.50000,"
                "12.346,11.799," +
                c.rest);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StepLineOf,
                         ::testing::Values(LineCase{"cc", StepKind::CC, 2.5, "cc,2.500", ","},
                                           LineCase{"cp", StepKind::CP, 12.24, "cp,12.2", ","},
                                           LineCase{"cr", StepKind::CR, 4.004, "cr,4.00", ","},
                                           LineCase{"rest", StepKind::Rest, 0, "rest,", "11.799,"},
                                           LineCase{"pulse", StepKind::Pulse, 5, "pulse,5.000", ",48.13"}),
                         RowName());

TEST(StepLineOf, APulseThatMeasuredNothingLeavesItsResistanceEmpty) {
  StepRecord r = record(StepKind::Pulse, 5);
  r.milliohm.reset();
  EXPECT_TRUE(stepLine(r).ends_with("11.799,,")) << stepLine(r);
}

// A stop's reason is the operator's text: a comma or a line end in it splits nothing.
TEST(StepLineOf, AReasonsCommaOrLineEndSplitsNothing) {
  StepRecord r = record(StepKind::CC, 1);
  r.endText = "voltage <= 11.800 stop 満充電,済\r\n";
  EXPECT_EQ(splitCommas(stepLine(r)).size(), 15u);
  EXPECT_NE(stepLine(r).find(",voltage <= 11.800 stop 満充電，済  ,"), std::string::npos) << stepLine(r);
}

class StepFileWriting : public ::testing::Test {
 protected:
  fs::path folder = freshTestFolder("steps");
  StepFile file{folder};
  TimeRecord now{};
  fs::path path() const { return folder / stepsFileName("cell_001"); }
};

// Header first, a line per step, CP932 with CR LF, read-only between writes.
TEST_F(StepFileWriting, MakesItsHeaderThenALinePerStepReadOnly) {
  EXPECT_FALSE(file.begin("cell_001", now));
  EXPECT_FALSE(file.add(record(StepKind::CC, 1)));
  EXPECT_FALSE(file.add(record(StepKind::Rest, 0)));
  const std::vector<std::string> lines = cp932FileLines(path());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kStepsHeader);
  EXPECT_EQ(lines[2], stepLine(record(StepKind::Rest, 0)));
  EXPECT_TRUE(fileBytes(path()).ends_with(",\r\n"));
  EXPECT_FALSE(hasWriteBits(path()));
}

// A file of the name from before belongs to no running test: kept aside, not
// written into. A test taken up again goes on in its own, or makes it anew.
TEST_F(StepFileWriting, AnOldFileIsKeptAsideAndAResumedTestGoesOnInItsOwn) {
  writeBytes(path(), "old\r\n");
  EXPECT_FALSE(file.begin("cell_001", now));
  EXPECT_EQ(cp932FileLines(path()).size(), 1u);
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    aside += entry.path().filename().string().starts_with("cell_001_steps.csv.other-test-kept-");
  EXPECT_EQ(aside, 1);

  EXPECT_FALSE(file.add(record(StepKind::CC, 1)));
  StepFile again{folder};
  EXPECT_FALSE(again.resume("cell_001"));
  EXPECT_FALSE(again.add(record(StepKind::CC, 2)));
  EXPECT_EQ(cp932FileLines(path()).size(), 3u);
  EXPECT_EQ(again.durations(), (std::vector<std::int64_t>{5405, 5405}));
  fs::permissions(path(), fs::perms::owner_write, fs::perm_options::add);
  fs::remove(path());
  StepFile fresh{folder};
  EXPECT_FALSE(fresh.resume("cell_001"));
  EXPECT_EQ(cp932FileLines(path()), std::vector<std::string>{std::string(kStepsHeader)});
}

// The steps' durations read back up to the first line without one (a line the
// program's going away cut short).
TEST_F(StepFileWriting, DurationsReadBackToTheFirstLineWithoutOne) {
  EXPECT_FALSE(file.begin("cell_001", now));
  StepRecord r = record(StepKind::CC, 1);
  r.seconds = 3;
  EXPECT_FALSE(file.add(r));
  r.seconds = 360'000 + 59;
  EXPECT_FALSE(file.add(r));
  fs::permissions(path(), fs::perms::owner_write, fs::perm_options::add);
  writeBytes(path(), fileBytes(path()) + "3,x,cc,1.000,2026/12/24 16:00:05,2026/12/24 16:00:05,0:0");
  EXPECT_EQ(file.durations(), (std::vector<std::int64_t>{3, 360'059}));
  EXPECT_TRUE(StepFile(folder).durations().empty());
}

// A failed write says why; the header it could not write comes before the next line.
TEST(StepFileFailing, SaysWhyAndWritesTheHeaderItOwesFirst) {
  std::vector<std::string> written;
  bool fail = true;
  StepFile file{freshTestFolder("steps-failing"),
                [&](const fs::path&, std::string_view line, std::error_code& cause) -> std::int16_t {
                  if (fail) {
                    cause = std::make_error_code(std::errc::no_space_on_device);
                    return kLineFailed;
                  }
                  written.emplace_back(line);
                  return kLineAppended;
                }};
  const std::optional<std::string> failed = file.begin("cell", TimeRecord{});
  ASSERT_TRUE(failed);
  EXPECT_EQ(*failed, std::make_error_code(std::errc::no_space_on_device).message());
  fail = false;
  EXPECT_FALSE(file.add(record(StepKind::CC, 1)));
  EXPECT_EQ(written, (std::vector<std::string>{std::string(kStepsHeader), stepLine(record(StepKind::CC, 1))}));
}

}  // namespace
}  // namespace kelvora::test
