// The real program on a real X server, driven by real input (XTEST): a test
// whose file cannot be made never switches its load on, and a sample file that
// stops taking lines mid-test opens error boxes that leave 終了 and the close box
// to the operator.
#include <QLineEdit>
#include <QPushButton>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control_points.h"
#include "operator_steps.h"
#include "program_rig.h"
#include "support/poll_until.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {

constexpr const char* kBoxTitle = "Kelvora";
// Only CH1 communicates, so each tick of 100 ms polls its load, address 0.
const LineSetup kCh1Line{3, 100, ""};
const std::array<bool, 4> kCh1Only{true, false, false, false};

bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// The load at address 0 as the emulator has it: true when it reports on=1.
std::optional<bool> loadOn(LoadSimProcess& loads) {
  if (!loads.command("show 0")) return std::nullopt;
  const std::optional<std::string> line = loads.takeLine("load 0 ");
  if (!line) return std::nullopt;
  return line->find(" on=1 ") != std::string::npos;
}

// CH1's load has answered the program's polls, so the program knows the load
// is under PC control and a start would switch it on.
bool loadAnswered(LoadSimProcess& loads) {
  if (!loads.command("events on")) return false;
  const bool answered = loads.takeLine("reply 0 ") && loads.takeLine("reply 0 ");
  return loads.command("events off") && answered;
}

// A file made immutable (the file system's own flag: not even root may write it
// or change its mode), as long as the object lives.
class ImmutableFile {
 public:
  explicit ImmutableFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY)) { set(true); }
  ~ImmutableFile() {
    set(false);
    if (fd_ >= 0) ::close(fd_);
  }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  bool held() const { return held_; }

 private:
  void set(bool on) {
    int flags = 0;
    if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    held_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0 && on;
  }
  int fd_;
  bool held_ = false;
};

TEST(SampleFileInput, ANameNoFileCanHaveIsRefusedAndTheLoadStaysOff) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  ProgramRig rig(kCh1Line, kCh1Only);
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  const ChannelPanel& ch1 = points.layout().panel(Channel{0});

  ASSERT_TRUE(loadAnswered(rig.loads()));
  ASSERT_TRUE(rig.loads().command("events on"));
  x.click(points.centre(*ch1.txtFileName));
  x.focus(window);
  ASSERT_TRUE(x.type("cell:4/x"));
  x.click(points.centre(*ch1.cmdStart));
  ASSERT_TRUE(answerYes(x, "開始"));
  EXPECT_TRUE(x.awaitWindow(kBoxTitle)) << "no box refused the name";

  // Every frame to CH1's load since 開始, up to two polls after the emulator's
  // own report (queued behind every frame before it): none switches the load on.
  ASSERT_TRUE(rig.loads().command("show 0"));
  bool reported = false;
  for (int pollsAfter = 0; pollsAfter < 2;) {
    const std::optional<std::string> line = rig.loads().takeLineWhere(
        [](const std::string& l) { return startsWith(l, "frame 0 ") || startsWith(l, "load 0 "); });
    ASSERT_TRUE(line) << "the program stopped polling CH1";
    EXPECT_NE(*line, "frame 0 control") << "a control frame went to the refused test's load";
    if (startsWith(*line, "load 0 ")) {
      reported = true;
      EXPECT_NE(line->find(" on=0 "), std::string::npos) << *line;
    } else if (reported && *line == "frame 0 status") {
      ++pollsAfter;
    }
  }
  ASSERT_TRUE(rig.loads().command("events off"));
  EXPECT_EQ(loadOn(rig.loads()), false);
  EXPECT_FALSE(faceShows(x, points, *ch1.cmdStart, true, 500));
  std::vector<std::string> csv;
  for (const auto& entry : std::filesystem::directory_iterator(rig.folder()))
    if (entry.path().extension() == ".csv") csv.push_back(entry.path().filename().string());
  EXPECT_TRUE(csv.empty()) << csv.front();
}

TEST(SampleFileInput, WithErrorBoxesComingEndAndTheCloseBoxStillWork) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  ProgramRig rig(kCh1Line, kCh1Only);
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  const ChannelPanel& ch1 = points.layout().panel(Channel{0});
  ASSERT_TRUE(loadAnswered(rig.loads()));
  ASSERT_TRUE(startTest(x, window, points, ch1, rig.folder(), "cell1"));
  ASSERT_TRUE(pollUntil(kXHangGuardMs, [&] { return loadOn(rig.loads()) == true; })) << "the load did not go on";

  const std::filesystem::path file = rig.folder() / "cell1.csv";
  ASSERT_TRUE(pollUntil(kXHangGuardMs, [&] { return cp932FileLines(file).size() >= 3; }));
  ImmutableFile stuck(file);
  if (!stuck.held()) GTEST_SKIP() << "no immutable flag here (needs root and a file system that has it)";
  EXPECT_TRUE(x.awaitWindow(kBoxTitle)) << "no error box for the lost samples";

  // Samples keep failing while the operator ends the test: 終了 and はい reach
  // the program, and the load goes off.
  x.click(points.centre(*ch1.cmdEnd));
  ASSERT_TRUE(answerYes(x, "終了")) << "the click on 終了 took no effect with the error box open";
  EXPECT_TRUE(pollUntil(kXHangGuardMs, [&] { return loadOn(rig.loads()) == false; })) << "the load stayed on";
  EXPECT_TRUE(faceShows(x, points, *ch1.cmdStart, false));

  // The close box ends the program with the error box open, its settings saved.
  EXPECT_TRUE(x.awaitWindow(kBoxTitle));
  x.sendCloseBox(window);
  const std::optional<int> exit = rig.program().awaitExit(kXHangGuardMs);
  ASSERT_TRUE(exit) << "the program did not end on its close box";
  EXPECT_EQ(*exit, 0);
  EXPECT_EQ(rig.settingsFields().size(), 44u);
}

}  // namespace
}  // namespace kelvora::test
