// The internal-resistance file as the pulses write it, on real files.
#include "files/resistance_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/resistance_format.h"
#include "files/sample_format.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {

constexpr const char* kStamp = "2026/12/24,16:00:05";

ResistanceReading pulse(double milliohm) {
  ResistanceReading r;
  r.at = TimeRecord{2026, 12, 4, 24, 16, 10, 5, 0};
  r.elapsed = "0:10:00";
  r.amps1 = 1;
  r.volts1 = 12.345;
  r.amps2 = 5;
  r.volts2 = 12.145;
  r.milliohm = milliohm;
  return r;
}

// The disk is full for the file's second line, the test's: that pulse is not
// written, and the next one writes the test's line before its own, so the file
// still names its test.
TEST(ResistanceFileWrite, ALineTheDiskRefusedIsWrittenBeforeTheNextPulse) {
  const auto folder = freshTestFolder("files");
  writeBytes(folder / "cell.csv",
             cp932FileBytes({sampleHeader(), std::string(kStamp) + ",0:00:00,12.600,10.500,CC,1.000,1.000,0,0,ON,0"}));
  int calls = 0;
  ResistanceLog file(folder, [&](const std::filesystem::path& path, std::string_view line) {
    return ++calls == 2 ? kLineFailed : fncFile_LineAppend(path, line);
  });
  file.begin("cell");
  EXPECT_EQ(file.add(pulse(40)), ResistanceLog::Result::Failed);
  EXPECT_EQ(file.add(pulse(50)), ResistanceLog::Result::Written);
  EXPECT_EQ(cp932FileLines(folder / "cell_IR.csv"),
            (std::vector<std::string>{std::string(kResistanceHeader), resistanceStartLine(kStamp),
                                      resistanceLine(pulse(50))}));
  EXPECT_EQ(file.readBack(), std::vector<double>{50});
}

}  // namespace
}  // namespace kelvora::test
