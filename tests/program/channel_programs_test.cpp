#include "program/channel_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "example_program.h"
#include "program/program_text.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

const Channel kCh2{1};
const Channel kCh3{2};

// No file is no program, and nothing to tell.
TEST(ChannelPrograms, NoFilesNoPrograms) {
  const ChannelProgramsReading reading = readChannelPrograms(freshTestFolder("program"));
  for (Channel channel : kChannels) EXPECT_FALSE(reading.programs[channel]) << channel.number();
  EXPECT_TRUE(reading.problems.empty());
}

// A saved program is its channel's file, as the text format writes it, and
// reads back the same; saving none removes the file.
TEST(ChannelPrograms, SaveReadAndRemove) {
  const fs::path folder = freshTestFolder("program");
  ASSERT_TRUE(saveChannelProgram(folder, kCh2, everyPartProgram()));
  EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{"kelvora-program-2.txt"});
  EXPECT_EQ(fileBytes(folder / "kelvora-program-2.txt"), kEveryPartText);
  ChannelProgramsReading reading = readChannelPrograms(folder);
  EXPECT_TRUE(reading.problems.empty());
  ASSERT_TRUE(reading.programs[kCh2]);
  EXPECT_EQ(*reading.programs[kCh2], everyPartProgram());
  EXPECT_FALSE(reading.programs[kCh1]);

  StepProgram other;
  other.name = "別";
  ASSERT_TRUE(saveChannelProgram(folder, kCh2, other));
  reading = readChannelPrograms(folder);
  ASSERT_TRUE(reading.programs[kCh2]);
  EXPECT_EQ(*reading.programs[kCh2], other);

  ASSERT_TRUE(saveChannelProgram(folder, kCh2, std::nullopt));
  EXPECT_TRUE(fileNamesIn(folder).empty());
  EXPECT_TRUE(saveChannelProgram(folder, kCh2, std::nullopt));  // nothing to remove
}

struct DamagedFileCase {
  const char* name;
  std::string why;  // what the problem text says in its brackets
  std::function<void(const fs::path& file)> make;
  friend void PrintTo(const DamagedFileCase& c, std::ostream* os) { *os << c.name; }
};

class ChannelProgramsDamaged : public ::testing::TestWithParam<DamagedFileCase> {};

// A file that is not a program is one problem: that channel has no program,
// the others keep theirs, and the file stays as it was.
TEST_P(ChannelProgramsDamaged, LeaveTheChannelWithoutAProgramAndTheFileAsItWas) {
  const fs::path folder = freshTestFolder("program");
  ASSERT_TRUE(saveChannelProgram(folder, kCh2, everyPartProgram()));
  const fs::path file = folder / "kelvora-program-3.txt";
  GetParam().make(file);
  const std::string before = fs::is_regular_file(file) ? fileBytes(file) : std::string();
  const ChannelProgramsReading reading = readChannelPrograms(folder);
  EXPECT_EQ(reading.problems,
            std::vector<std::string>{"kelvora-program-3.txt を読めません (" + GetParam().why +
                                     ")。CH3 は試験プログラムなしで動きます。ファイルはそのまま残します。"});
  EXPECT_FALSE(reading.programs[kCh3]);
  EXPECT_TRUE(reading.programs[kCh2]);
  EXPECT_TRUE(fs::exists(file));
  if (fs::is_regular_file(file)) {
    EXPECT_EQ(fileBytes(file), before);
  }
}

const DamagedFileCase kDamagedFiles[] = {
    {"another version", "1 行目: 最初の行が \"Kelvora program 1\" ではありません",
     [](const fs::path& file) { writeBytes(file, "Kelvora program 9\nrest\n"); }},
    {"a wrong line", "3 行目: 充電はできません (負荷は放電だけを行います)",
     [](const fs::path& file) { writeBytes(file, "Kelvora program 1\nrest\ncharge 1 A\n"); }},
    {"too large", "読み込めないファイル",
     [](const fs::path& file) { writeBytes(file, "Kelvora program 1\n" + std::string(2 << 20, '#')); }},
    {"a folder", "読み込めないファイル", [](const fs::path& file) { fs::create_directory(file); }},
};

INSTANTIATE_TEST_SUITE_P(Files, ChannelProgramsDamaged, ::testing::ValuesIn(kDamagedFiles), RowName());

// A folder that is not there cannot take a program, and says so.
TEST(ChannelPrograms, SaveFailsWhereTheFolderIsMissing) {
  EXPECT_FALSE(saveChannelProgram(freshTestFolder("program") / "missing", kCh2, everyPartProgram()));
}

// The program beside a test's sample file reads back as the program that ran;
// where it cannot be written, the reason names the file.
TEST(ProgramFile, ReadsBackAsTheProgramThatRanOrNamesTheFile) {
  const fs::path folder = freshTestFolder("program");
  EXPECT_EQ(writeProgramFile(folder / "cell_001_program.txt", everyPartProgram()), std::nullopt);
  const ProgramReading reading = readProgramText(fileBytes(folder / "cell_001_program.txt"));
  ASSERT_TRUE(reading.program) << reading.problem;
  EXPECT_EQ(*reading.program, everyPartProgram());

  const std::optional<std::string> refused = writeProgramFile(folder / "missing" / "cell_program.txt", everyPartProgram());
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("cell_program.txt"), std::string::npos) << *refused;
}

}  // namespace
}  // namespace kelvora::test
