// The whole program with the real Qt adapters against kelvora-loadsim: two
// channels communicate, a test started on CH1 takes CH2 along, both batteries run
// down to the end voltage, both tests end with their CSV files complete and the
// loads switched off, and closing saves the settings. Waits are for conditions,
// each with a generous guard against a hang.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/unattended_services.h"
#include "core/numbers.h"
#include "files/text_encoding.h"
#include "program_folder.h"
#include "support/loadsim_process.h"
#include "support/text_lines.h"
#include "ui/main_window.h"

namespace kelvora {
namespace {

constexpr int kGuardMs = 20000;

// CH1 and CH2 at addresses 1 and 2 with communication on, CH2 following CH1;
// PC control, CC 5 A, end voltage 11 V, polls every 50 ms, a sample every second.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,5,5,5,5,11,11,11,11,"
    "1,1,1,2,3,4,1,50,#TRUE#,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#TRUE#,#FALSE#,#FALSE#\r\n";

// Batteries at about 11.6 V under 5 A that fall below 11 V about a second after
// the load goes on.
const std::vector<std::string> kLoads = {"--load", "1,pc=1,mode=cc,cc=5,capacity=1,soc=0.7,speedup=180", "--load",
                                         "2,pc=1,mode=cc,cc=5,capacity=1,soc=0.72,speedup=180"};

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() { folder.write("dsetSystem.ini", kSettings); }

  template <typename Condition>
  bool waitFor(Condition condition) {
    return QTest::qWaitFor(condition, kGuardMs);
  }
  bool loadOnInEmulator(const std::string& address) {
    sim.command("show " + address);
    const auto line = sim.takeLine("load " + address + " ");
    return line && line->find(" on=1") != std::string::npos;
  }

  test::ProgramFolder folder;
  test::LoadSimProcess sim{(folder / "COM1").string(), kLoads};
  UnattendedServices platform{folder.path()};
  Application app{platform, folder.path()};
};

TEST_F(EndToEnd, GroupTestRunsToTheEndVoltageAndTheLoadsGoOff) {
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(app.start());
  State& state = app.state();
  ASSERT_TRUE(waitFor(
      [&] { return isTrue(state.Status[Channel{0}].PCControl) && isTrue(state.Status[Channel{1}].PCControl); }));
  EXPECT_GT(state.Status[Channel{0}].pvVolt, 11.0);

  app.window().panel(Channel{0}).txtFileName->setText(QStringLiteral("e2e-ch1"));
  app.window().panel(Channel{1}).txtFileName->setText(QStringLiteral("e2e-ch2"));
  ASSERT_TRUE(app.window().panel(Channel{0}).cmdStart->isEnabled());
  app.window().panel(Channel{0}).cmdStart->click();
  EXPECT_TRUE(isTrue(state.Run[Channel{0}].Testing));
  EXPECT_TRUE(isTrue(state.Run[Channel{1}].Testing));

  ASSERT_TRUE(
      waitFor([&] { return isTrue(state.Run[Channel{0}].EndReached) && isTrue(state.Run[Channel{1}].EndReached); }));
  EXPECT_TRUE(isFalse(state.Run[Channel{0}].Testing));
  EXPECT_TRUE(isFalse(state.Run[Channel{1}].Testing));
  ASSERT_TRUE(
      waitFor([&] { return isFalse(state.Status[Channel{0}].LoadOn) && isFalse(state.Status[Channel{1}].LoadOn); }));
  EXPECT_FALSE(loadOnInEmulator("1"));
  EXPECT_FALSE(loadOnInEmulator("2"));

  for (const char* name : {"e2e-ch1.csv", "e2e-ch2.csv"}) {
    const auto text = cp932ToUtf8(folder.read(name));
    ASSERT_TRUE(text.has_value()) << name;
    ASSERT_GE(text->size(), 2u);
    EXPECT_EQ(text->substr(text->size() - 2), "\r\n") << name;
    std::vector<std::string> lines = test::splitCrLf(*text);
    ASSERT_GE(lines.size(), 3u) << name;  // header, first and last sample
    EXPECT_EQ(
        lines[0],
        "日付,時間,経過時間,測定電圧,終止電圧,モード,モード設定値,測定電流,測定抵抗,測定電力,Loadフラグ,アラーム");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(test::splitCommas(lines[i]).size(), 12u) << lines[i];
    EXPECT_EQ(test::splitCommas(lines[1])[2], "0");
    const std::vector<std::string> last = test::splitCommas(lines.back());
    double volt = 0;
    ASSERT_TRUE(parseDecimal(last[3], volt)) << lines.back();
    EXPECT_LT(volt, 11.0) << lines.back();
    EXPECT_EQ(last[4], "11.000");
    EXPECT_EQ(last[5], "CC");
    EXPECT_EQ(last[11], "0");
  }

  app.requestClose();
  EXPECT_EQ(folder.read("dsetSystem.ini"), kSettings);
}

}  // namespace
}  // namespace kelvora
