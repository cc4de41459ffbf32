// The program folder stops taking writes while tests run, then takes them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/utf8_path.h"
#include "files/system_data.h"
#include "support/case_names.h"
#include "support/child_process.h"
#include "support/discharge_rig.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/text_lines.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;

constexpr const char* kCsvError = "Error : fncCSV_SampleData_Save";
constexpr const char* kSaveError = "Error : fnc_SystemData_Save";
constexpr std::size_t kColumns = 12;

int secondNow(test::DischargeRig& rig) {
  const TimeRecord t = rig.time.localNow();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

struct Blockage {
  const char* name;
  // Blocks writes into the folder; the function returned lifts the block.
  std::function<std::function<void()>(const fs::path& folder)> block;
  // Whether appends to a file that already exists fail as well.
  bool stopsAppends;
  // The system's cause of a file that cannot be made.
  const char* cause;
  friend void PrintTo(const Blockage& c, std::ostream* os) { *os << c.name; }
};

class UnwritableFolderTest : public ::testing::TestWithParam<Blockage> {
 protected:
  ~UnwritableFolderTest() override {
    // A child that died half-way may have left the folder read-only.
    std::error_code ec;
    fs::permissions(rig.folder, fs::perms::owner_all, fs::perm_options::add, ec);
  }

  // The seconds of the day of a channel's data lines; every line must be whole.
  std::vector<int> lineSeconds(Channel channel) {
    std::vector<int> seconds;
    const std::vector<std::string> lines = rig.csvLines(channel);
    for (std::size_t i = 1; i < lines.size(); ++i)
      EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ',') + 1, static_cast<long>(kColumns)) << lines[i];
    for (const std::string& time : rig.csvColumn(channel, 1)) seconds.push_back(test::secondOfDay(time));
    return seconds;
  }

  test::ChildScratchFolder folder_{"hardening"};
  test::DischargeRig rig{folder_.path()};
  SystemData settings{rig.state, rig.prompter, rig.time, rig.folder};
};

// CH1 runs before and through the blockage; CH2 is refused inside it, since its
// file cannot be made, and starts once the folder takes writes again. Every
// second of each test has its line or is counted in the error box; CH1 goes on,
// and once the folder takes writes again every line lands.
TEST_P(UnwritableFolderTest, EverySampleLandsOrShowsItsBoxAndTheTestsGoOn) {
  const Blockage& c = GetParam();
  const fs::path folder = rig.folder;
  const auto scenario = [&] {
    ASSERT_TRUE(test::becomeUnprivilegedOwnerOf(folder));
    rig.readyChannel(Channel{0}, "steady");
    rig.readyChannel(Channel{1}, "late");
    rig.state.Run[Channel{0}].FileName = "steady";
    rig.state.Run[Channel{1}].FileName = "late";
    settings.fnc_SystemData_Save();
    const std::string savedSettings = test::fileBytes(folder / "dsetSystem.ini");

    const int ch1Start = secondNow(rig);
    rig.control.subTest_Start(Channel{0});
    rig.clock.start();
    rig.time.runFor(3000);

    std::function<void()> lift = c.block(folder);
    const int blocked = secondNow(rig);
    rig.control.subTest_Start(Channel{1});
    EXPECT_EQ(rig.state.Run[Channel{1}].Testing, kFalse);
    EXPECT_EQ(rig.state.Run[Channel{1}].ControlPending, kFalse);
    rig.state.Comm.ComTime = 250;
    settings.fnc_SystemData_Save();
    EXPECT_EQ(test::fileBytes(folder / "dsetSystem.ini"), savedSettings);
    rig.time.runFor(3000);
    lift();
    const int lifted = secondNow(rig);
    rig.control.subTest_Start(Channel{1});

    rig.time.runFor(3000);
    EXPECT_EQ(rig.state.Run[Channel{0}].Testing, kTrue);
    EXPECT_EQ(rig.state.Run[Channel{1}].Testing, kTrue);
    const int end = secondNow(rig);
    EXPECT_GE(rig.state.Run[Channel{1}].ElapsedSec, end - lifted);
    rig.control.subTest_End(Channel{0});
    rig.control.subTest_End(Channel{1});
    settings.fnc_SystemData_Save();
    EXPECT_NE(test::fileBytes(folder / "dsetSystem.ini"), savedSettings);

    std::size_t lost = 0;
    for (int ch : {0, 1}) {
      const int start = ch == 0 ? ch1Start : lifted;
      std::vector<int> landed = lineSeconds(Channel{ch});
      EXPECT_TRUE(std::is_sorted(landed.begin(), landed.end()));
      const std::set<int> once(landed.begin(), landed.end());
      EXPECT_EQ(once.size(), landed.size()) << "CH" << ch + 1;
      for (int second = start; second <= end; ++second) {
        if (once.count(second) != 0) continue;
        ++lost;
        EXPECT_TRUE(second >= blocked && second <= lifted) << "CH" << ch + 1 << " lost second " << second;
        EXPECT_TRUE(ch == 1 || c.stopsAppends) << "CH" << ch + 1 << " lost second " << second;
      }
      EXPECT_EQ(landed.back(), end) << "CH" << ch + 1;
    }
    EXPECT_EQ(lost > 0, c.stopsAppends);
    // One box per text, left open all along; the lost samples after the first
    // only count in it.
    std::vector<std::string> texts{
        "CH2 : ファイル「" + utf8FromPath(folder / "late.csv") + "」を作れないため、試験を開始できません。\n" + c.cause,
        kSaveError};
    const std::string csvError =
        std::string(kCsvError) + "\nCH1 : " + utf8FromPath(folder / "steady.csv") + "\n" + c.cause;
    if (c.stopsAppends) texts.push_back(csvError);
    EXPECT_EQ(rig.prompter.texts(), texts);
    if (c.stopsAppends) EXPECT_EQ(static_cast<std::size_t>(rig.prompter.laterFailures(csvError)), lost - 1);
  };
  EXPECT_TRUE(test::passesInChild(scenario));
}

INSTANTIATE_TEST_SUITE_P(Blockages, UnwritableFolderTest,
                         ::testing::Values(
                             // On POSIX a folder without write permission takes no new file, while its
                             // owner may still append to the files in it.
                             Blockage{"ReadOnly",
                                      [](const fs::path& folder) {
                                        fs::permissions(
                                            folder,
                                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                            fs::perm_options::remove);
                                        return std::function<void()>([folder] {
                                          fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
                                        });
                                      },
                                      false, "Permission denied"},
                             Blockage{"Full",
                                      [](const fs::path&) {
                                        auto full = std::make_shared<test::FileSizeLimit>(50);
                                        return std::function<void()>([full]() mutable { full.reset(); });
                                      },
                                      true, "File too large"}),
                         test::RowName());

}  // namespace
}  // namespace kelvora
