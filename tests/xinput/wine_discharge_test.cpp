// The Windows program under Wine, as the package of scripts/package-windows
// holds it, against kelvora-loadsim through Wine's COM port mapping: a test
// started from its window runs to its end voltage, and its sample file and
// settings file come out as the Linux program writes them in the same run, its
// history row too (kelvora-history.sqlite beside the program, read here with the
// Linux Qt SQL).
// scripts/test-windows --whole runs it with KELVORA_WINDOWS_PACKAGE (the package
// folder) and KELVORA_WINE_COM1 (the path the Wine prefix's COM1 stands for, its
// HKLM\Software\Wine\Ports entry), Wine's own WINEPREFIX and WINEDEBUG set;
// without them it skips.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "control_points.h"
#include "core/numbers.h"
#include "files/sample_format.h"
#include "history/history_config.h"
#include "history/history_store.h"
#include "history/sample_row.h"
#include "history_sql/qt_sql_connection.h"
#include "operator_steps.h"
#include "support/file_bytes.h"
#include "support/loadsim_process.h"
#include "support/program_copy.h"
#include "support/scratch_folder.h"
#include "support/spawned_process.h"
#include "support/text_lines.h"
#include "support/x_display.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "wine1";
// The end voltage of CH1's test, and the one load it discharges.
constexpr double kEndVolts = 10.5;
// A straight 12.6 V to 10.0 V battery of 0.01 Ah at 1 A, twice real time: the
// reading falls below 10.5 V after about 14 seconds.
constexpr const char* kLoad = "0,pc=1,mode=cc,cc=1,chem=linear,capacity=0.01,speedup=2";
// Guards against a hang: Wine's first start of a program in a prefix takes a few
// seconds, and the whole discharge under half a minute.
constexpr int kStartGuardMs = 60000;
constexpr int kDischargeGuardMs = 120000;
// Wine hands a Windows program the QT_ variables of its environment only under
// these names.
constexpr const char* kWinePlatform = "WINEQT_QPA_PLATFORM=windows";

// CH1 alone under PC control in CC 1 A, down to 10.5 V, a sample a second, COM1
// at 9600 baud, a poll every 250 ms.
constexpr const char* kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,10.5,10.5,10.5,10.5,1,1,0,1,2,"
    "3,1,250,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

// One program and how it is started: as `argv` with `platform` in its
// environment (NAME=value), its loads at `line`.
struct Launch {
  std::string name;
  std::vector<std::string> argv;
  std::string platform;
  fs::path line;
};

// What a run left in its program folder.
struct Outcome {
  std::string samples;   // the bytes of wine1.csv
  std::string settings;  // the bytes of dsetSystem.ini after the close
  bool settingsWritten = false;
  CellTests history;  // the cell's tests in kelvora-history.sqlite
};

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Starts the program on an X server of its own against one emulated load,
// starts CH1's test from the window and waits for it to end by itself, then
// closes the program with its close box.
void runToEndVoltage(const Launch& launch, const fs::path& folder, Outcome& outcome) {
  const fs::path settings = folder / "dsetSystem.ini";
  writeBytes(settings, kSettings);
  // Dated back, so the file's time tells whether the close wrote it.
  const auto prepared = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(settings, prepared);

  XvfbServer server(folder / "xvfb.log");
  ASSERT_TRUE(server.ready()) << launch.name << ": Xvfb did not start, see " << folder / "xvfb.log";
  LoadSimProcess loads(launch.line.string(), {"--baud", "9600", "--load", kLoad});
  ASSERT_TRUE(loads.ready()) << launch.name << ": kelvora-loadsim did not start at " << launch.line;
  XInput x(server.display());
  ASSERT_TRUE(x.connected()) << launch.name << ": no XTEST connection";
  SpawnedProcess program(
      {launch.argv, {"DISPLAY=" + server.display(), launch.platform}, false, folder / "program.log"});
  ASSERT_TRUE(program.started()) << launch.name << ": the program did not start";

  ASSERT_TRUE(answerYes(x, "the start-up (通信を開始しますか？)", kStartGuardMs)) << launch.name;
  const std::optional<XWindowId> window = x.awaitWindow(kMainTitle, kStartGuardMs);
  ASSERT_TRUE(window) << launch.name << ": the main window did not come up";
  const std::optional<ScreenRect> place = x.placeOf(*window);
  ASSERT_TRUE(place);
  ControlPoints points(*place);
  const ChannelPanel& ch1 = points.layout().panel(Channel{0});
  // 開始 switches the load on only once it is known to be under PC control: a
  // request after a reply shows the reply stored.
  ASSERT_TRUE(loads.command("events on"));
  ASSERT_TRUE(loads.takeLine("reply 0 ")) << launch.name << ": the load was never polled";
  ASSERT_TRUE(loads.takeLine("frame 0 ")) << launch.name;
  ASSERT_TRUE(loads.command("events off"));
  ASSERT_TRUE(startTest(x, *window, points, ch1, folder, kName)) << launch.name;
  ASSERT_TRUE(faceShows(x, points, *ch1.cmdStart, false, kDischargeGuardMs))
      << launch.name << ": the test did not end by itself";

  x.sendCloseBox(*window);
  const std::optional<int> exit = program.awaitExit(kStartGuardMs);
  ASSERT_TRUE(exit) << launch.name << ": the program did not end on its close box";
  EXPECT_EQ(*exit, 0) << launch.name;
  outcome.samples = fileBytes(folder / (std::string(kName) + ".csv"));
  outcome.settings = fileBytes(settings);
  outcome.settingsWritten = fs::last_write_time(settings) > prepared;
  DatabaseTarget target;
  target.sqliteFile = folder / kHistoryDatabaseName;
  ASSERT_TRUE(fs::exists(target.sqliteFile)) << launch.name << ": no " << target.sqliteFile;
  QtSqlConnection db(target);
  HistoryStore store(db);
  ASSERT_EQ(store.prepare(), std::nullopt) << launch.name;
  outcome.history = store.cellTests(kName);
}

// The one test of a run in its history: complete, ended at its end voltage, its
// figures from its sample file as the program left it.
void expectHistoryRow(const std::string& name, const Outcome& outcome, const fs::path& folder) {
  ASSERT_EQ(outcome.history.problem, "") << name;
  ASSERT_EQ(outcome.history.tests.size(), 1u) << name;
  const TestRow& row = outcome.history.tests.front();
  EXPECT_EQ(row.state, TestState::Complete) << name;
  EXPECT_EQ(row.endReason, "終止電圧到達") << name;
  EXPECT_EQ(row.channel, 1) << name;
  EXPECT_EQ(row.model, "3710A") << name;
  EXPECT_TRUE(row.filePath.ends_with(std::string(kName) + ".csv")) << name << ": " << row.filePath;
  EXPECT_EQ(row.lineCount, static_cast<std::int64_t>(splitCrLf(outcome.samples).size())) << name;
  const std::optional<FileDigest> digest = digestOf(folder / (std::string(kName) + ".csv"));
  ASSERT_TRUE(digest) << name;
  EXPECT_EQ(row.sha256, digest->sha256) << name;
}

// A line with every run of digits as one 9 and its Loadフラグ as ON/OFF: the
// shape of its fields. Whether a sample came before the load reported on is
// the line's timing, not its format.
std::string shapeOf(const std::string& line) {
  std::string shape;
  for (const char c : line) {
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!digit) {
      shape += c;
    } else if (shape.empty() || shape.back() != '9') {
      shape += '9';
    }
  }
  for (const std::string flag : {",ON,", ",OFF,"})
    if (const std::size_t at = shape.find(flag); at != std::string::npos) shape.replace(at, flag.size(), ",ON/OFF,");
  return shape;
}

std::set<std::string> dataLineShapes(const std::vector<std::string>& lines) {
  std::set<std::string> shapes;
  for (std::size_t i = 1; i < lines.size(); ++i) shapes.insert(shapeOf(lines[i]));
  return shapes;
}

std::string listed(const std::set<std::string>& shapes) {
  std::string text;
  for (const std::string& shape : shapes) text += "\n  " + shape;
  return text;
}

// Every line of the file ends in CR LF, the last one too.
bool everyLineEndsInCrLf(const std::string& bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    if (at == 0 || bytes[at - 1] != '\r') return false;
  return bytes.size() >= 2 && bytes.ends_with("\r\n");
}

TEST(WineDischarge, RunsToItsEndVoltageAndWritesItsFilesAsTheLinuxProgram) {
  const fs::path package = environmentValue("KELVORA_WINDOWS_PACKAGE");
  const fs::path wineLine = environmentValue("KELVORA_WINE_COM1");
  if (package.empty() || wineLine.empty())
    GTEST_SKIP() << "scripts/test-windows --whole runs this, with the Windows package and a Wine prefix";
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";

  const fs::path linuxFolder = freshTestFolder("wine-discharge", ".linux");
  ASSERT_EQ(copyProgramInto(linuxFolder), "");
  const fs::path windowsFolder = freshTestFolder("wine-discharge", ".windows");
  fs::copy(package, windowsFolder, fs::copy_options::recursive);

  Outcome onLinux;
  ASSERT_NO_FATAL_FAILURE(
      runToEndVoltage({"Linux", {(linuxFolder / "kelvora").string()}, "QT_QPA_PLATFORM=xcb", linuxFolder / "COM1"},
                      linuxFolder, onLinux));
  Outcome onWine;
  ASSERT_NO_FATAL_FAILURE(
      runToEndVoltage({"Windows (Wine)", {"wine", (windowsFolder / "kelvora.exe").string()}, kWinePlatform, wineLine},
                      windowsFolder, onWine));

  // The sample file: CP932 lines ended by CR LF, the same header, twelve columns
  // a line, and lines of the same shapes as the Linux program's.
  EXPECT_TRUE(everyLineEndsInCrLf(onWine.samples));
  const std::vector<std::string> wine = splitCrLf(onWine.samples);
  const std::vector<std::string> linux = splitCrLf(onLinux.samples);
  ASSERT_GE(wine.size(), 3u) << "the header, the start line and at least one sample";
  ASSERT_GE(linux.size(), 3u);
  EXPECT_EQ(wine.front(), linux.front());
  EXPECT_EQ(cp932ToUtf8(wine.front()), sampleHeader());
  for (const std::string& line : wine) EXPECT_EQ(splitCommas(line).size(), kSampleColumnCount) << line;
  EXPECT_EQ(dataLineShapes(wine), dataLineShapes(linux))
      << "Windows:" << listed(dataLineShapes(wine)) << "\nLinux:" << listed(dataLineShapes(linux));

  // It ended at its end voltage: the last reading lies below it.
  const std::vector<std::string> last = splitCommas(wine.back());
  double volts = 0;
  ASSERT_TRUE(parseDecimal(last.at(static_cast<std::size_t>(SampleColumn::Volts)), volts)) << wine.back();
  EXPECT_LT(volts, kEndVolts) << wine.back();

  // The close wrote the settings, the same bytes as the Linux program's.
  EXPECT_TRUE(onWine.settingsWritten) << "dsetSystem.ini was not written on close";
  EXPECT_TRUE(onLinux.settingsWritten);
  EXPECT_EQ(onWine.settings, onLinux.settings);
  EXPECT_TRUE(everyLineEndsInCrLf(onWine.settings));

  // Each program kept the test in its history as it ended.
  expectHistoryRow("Windows (Wine)", onWine, windowsFolder);
  expectHistoryRow("Linux", onLinux, linuxFolder);
}

}  // namespace
}  // namespace kelvora::test
