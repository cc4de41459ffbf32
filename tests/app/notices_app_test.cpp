// The whole program on virtual time calls the lab's attention to an alarm once
// when it appears, as kelvora-notices.txt allows: CH2 and CH4 communicate on a
// port that is not there, so both come to show "COM Err 1" and keep it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/load_tables.h"
#include "files/notice_settings.h"
#include "program_folder.h"
#include "settings_line.h"
#include "support/case_names.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

using Calls = std::vector<std::string>;

struct NoticeFileCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no kelvora-notices.txt
  Calls calls;
  bool damagedBox;
  friend void PrintTo(const NoticeFileCase& c, std::ostream* os) { *os << c.name; }
};

class NoticeFile : public ::testing::TestWithParam<NoticeFileCase> {};

TEST_P(NoticeFile, AnAlarmIsToldOnceInTheWaysTheFileAllows) {
  test::ProgramFolder folder;
  folder.write("dsetSystem.ini", test::settingsLine("3", {test::kF, test::kT, test::kF, test::kT},
                                                    {test::kF, test::kF, test::kF, test::kF}));
  if (GetParam().file) folder.write(kNoticeSettingsName, *GetParam().file);
  test::VirtualPlatform platform;
  platform.prompter.answer(true);  // communication
  Application app{platform, folder.path()};
  ASSERT_TRUE(app.start());
  platform.time.runFor(60 * 1000);

  ASSERT_EQ(app.state().Run[Channel{1}].AlarmCode, alarmCode(ComCode::PortFailed));
  EXPECT_EQ(platform.announcer.calls, GetParam().calls);
  int damagedBoxes = 0;
  for (const auto& box : platform.prompter.boxes)
    if (box.error && box.text.find(kNoticeSettingsName) != std::string::npos) ++damagedBoxes;
  EXPECT_EQ(damagedBoxes, GetParam().damagedBox ? 1 : 0);
}

const Calls kAll{"sound", "alert", "Kelvora: CH2 アラーム: COM Err 1",
                 "sound", "alert", "Kelvora: CH4 アラーム: COM Err 1"};

INSTANTIATE_TEST_SUITE_P(
    Files, NoticeFile,
    ::testing::Values(
        NoticeFileCase{"absent", std::nullopt, kAll, false},
        NoticeFileCase{"desktopOff", "Kelvora notices 1\ndesktop=off\n", {"sound", "alert", "sound", "alert"}, false},
        NoticeFileCase{"allOff", "Kelvora notices 1\nsound=off\nalert=off\ndesktop=off\n", {}, false},
        NoticeFileCase{"damaged", "sound=off\n", kAll, true}),
    test::RowName());

}  // namespace
}  // namespace kelvora
