// The 試験条件 in the whole program: where the dialog opens from, and the file
// read at start-up and written at each apply and at the close.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "files/test_options_file.h"
#include "program_folder.h"
#include "support/file_bytes.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/test_options_dialog.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

class TestOptionsApp : public ::testing::Test {
 protected:
  void start() { ASSERT_TRUE(app.start()); }
  TestOptionsDialog& dialog() { return app.testOptionsDialog(); }
  SettingsDialog* settings() { return app.window().findChild<SettingsDialog*>(); }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
};

TEST_F(TestOptionsApp, OpensFromTheViewMenuAndFromTheSettingsDialogsButton) {
  start();
  app.window().actTestOptions->trigger();
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(dialog().parentWidget(), &app.window());
  EXPECT_EQ(dialog().shownChannel(), 0);
  dialog().close();

  // With the settings dialog open, both open on the channel it shows.
  app.window().panel(Channel{2}).cmdSetting->click();
  ASSERT_NE(settings(), nullptr);
  ASSERT_TRUE(settings()->isOpen());
  app.window().actTestOptions->trigger();
  EXPECT_EQ(dialog().shownChannel(), 2);
  dialog().close();
  QPushButton& button = settings()->testOptionsButton();
  EXPECT_EQ(button.text(), QStringLiteral("試験条件..."));
  button.click();
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(dialog().shownChannel(), 2);
  EXPECT_TRUE(settings()->isOpen());  // the two stay open side by side
  app.requestClose();
  EXPECT_FALSE(dialog().isVisible());
}

TEST_F(TestOptionsApp, AreReadAtStartAndWhatTheDialogTookIsWrittenAtOnceAndAtTheClose) {
  folder.write(kTestOptionsName, "Kelvora test options 1\nchannel=2\tendah=2.5\tendtime=3600\n");
  start();
  EXPECT_TRUE(platform.prompter.boxes.empty());
  EXPECT_EQ(app.state().Options[Channel{1}].EndCapacityAh, 2.5);
  EXPECT_EQ(app.state().Options[Channel{1}].EndTimeSec, 3600);

  app.window().actTestOptions->trigger();
  dialog().form().txtEndEnergy->setText(QStringLiteral("12"));
  ASSERT_TRUE(dialog().apply());
  // Kept at the apply already: a crash before the close loses nothing.
  for (bool closed : {false, true}) {
    if (closed) app.requestClose();
    const auto saved = parseTestOptions(folder.read(kTestOptionsName));
    ASSERT_TRUE(saved.options) << saved.problem;
    EXPECT_EQ((*saved.options)[Channel{0}].EndEnergyWh, 12) << closed;
    EXPECT_EQ((*saved.options)[Channel{1}].EndCapacityAh, 2.5) << closed;
  }
}

TEST_F(TestOptionsApp, ACloseWithoutOptionsMakesNoFile) {
  start();
  app.requestClose();
  EXPECT_FALSE(std::filesystem::exists(folder / kTestOptionsName));
  EXPECT_FALSE(folder.read("dsetSystem.ini").empty());
}

// A bad line costs its own channel's options only: CH2 keeps its capacity end.
TEST_F(TestOptionsApp, ADamagedFileIsReportedAtStartAndKeptAside) {
  folder.write(kTestOptionsName, "Kelvora test options 1\nchannel=1\tendah=-3\nchannel=2\tendah=2.5\n");
  start();
  ASSERT_EQ(platform.prompter.boxes.size(), 1u);
  EXPECT_TRUE(platform.prompter.boxes[0].error);
  EXPECT_TRUE(platform.prompter.boxes[0].text.starts_with(
      "試験条件のファイルの一部を読めませんでした。CH1 の試験条件はなしで始めます。"))
      << platform.prompter.boxes[0].text;
  EXPECT_EQ(app.state().Options[kCh1], TestOptions{});
  EXPECT_EQ(app.state().Options[Channel{1}].EndCapacityAh, 2.5);
  const std::vector<std::string> names = test::fileNamesIn(folder.path());
  EXPECT_EQ(
      std::count_if(names.begin(), names.end(),
                    [](const std::string& n) { return n.starts_with(std::string(kTestOptionsName) + ".unreadable-"); }),
      1);
  platform.prompter.closeErrors();
  app.requestClose();
}

}  // namespace
}  // namespace kelvora
