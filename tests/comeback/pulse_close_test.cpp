// The real program ended by a close signal in the middle of an internal-
// resistance pulse, against kelvora-loadsim: before it ends, its load is back at
// the test's own current (a kill leaves the pulse current on until the program
// comes back, which then pushes it back first).
#include <gtest/gtest.h>

#include <signal.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/test_options.h"
#include "files/run_journal.h"
#include "files/sample_format.h"
#include "files/test_options_file.h"
#include "files/text_encoding.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/loadsim_process.h"
#include "support/poll_until.h"
#include "support/scratch_folder.h"
#include "support/spawned_process.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

constexpr int kGuardMs = 30000;
constexpr double kTestAmps = 1;
constexpr double kPulseAmps = 5;

// PC control, CC 1 A, end voltage 10.5 V, addresses 0 to 3, 38400 baud, 1 ms
// polls, a sample a second, communication off: only the journal switches it on.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,10.5,10.5,10.5,10.5,"
    "1,3,0,1,2,3,1,1,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string localStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  return std::to_string(t.tm_year + 1900) + "/" + twoDigits(t.tm_mon + 1) + "/" + twoDigits(t.tm_mday) + "," +
         twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

struct SignalCase {
  const char* name;
  int signalNumber;
  // The load takes no settings once the pulse is on: the push-back is never
  // seen, and the program ends all the same once its wait is over.
  bool ignoresSettings = false;
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class PulseClose : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::copy_file(fs::path(KELVORA_BIN_DIR) / "kelvora", folder / "kelvora", ec);
    ASSERT_FALSE(ec) << ec.message();
    writeBytes(folder / "dsetSystem.ini", kSettings);
    loads = std::make_unique<LoadSimProcess>(
        (folder / "COM1").string(),
        std::vector<std::string>{"--baud", "38400", "--load", "0,pc=1,on=1,mode=cc,cc=1,capacity=100"});
    ASSERT_TRUE(loads->ready());
    // CH1's test, nine seconds in, as a program that went away left it; a
    // 30 s pulse of 5 A is due at ten seconds.
    const std::string stamp = localStampNow();
    writeBytes(folder / "pulse1.csv", *cp932Line(sampleHeader()) +
                                          *cp932Line(stamp + ",0,12.600,10.500,CC,1.000,1.000,12.60,12.6,ON,0") +
                                          *cp932Line(stamp + ",0:00:09,12.590,10.500,CC,1.000,1.000,12.59,12.6,ON,0"));
    JournalEntry e;
    e.channel = kCh1;
    e.address = 0;
    e.file = "pulse1.csv";
    e.startUtcMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    e.startStamp = stamp;
    e.endVolt = 10.5;
    e.mode = 1;
    e.setpoint = kTestAmps;
    e.pcControl = true;
    ASSERT_TRUE(RunJournal(folder).write({e}));
    PerChannel<TestOptions> options;
    options[kCh1].PulseOn = true;
    options[kCh1].PulseAmps = kPulseAmps;
    options[kCh1].PulseSec = 30;
    options[kCh1].PulseAtStart = true;
    writeBytes(folder / kTestOptionsName, testOptionsText(options));
  }

  // The CC setpoint the emulated load holds now.
  std::optional<double> setpoint() {
    if (!loads->command("show 0")) return std::nullopt;
    const auto line = loads->takeLine("load 0 ");
    if (!line) return std::nullopt;
    const std::size_t at = line->find(" cc=");
    if (at == std::string::npos) return std::nullopt;
    return std::stod(line->substr(at + 4));
  }

  fs::path folder = freshTestFolder("pulse_close");
  std::unique_ptr<LoadSimProcess> loads;
};

TEST_P(PulseClose, TheLoadIsBackAtTheTestCurrentBeforeTheProgramEnds) {
  SpawnedProcess::Setup setup;
  setup.argv = {(folder / "kelvora").string()};
  setup.environment = {"QT_QPA_PLATFORM=offscreen"};
  setup.errorLog = folder / "kelvora.log";
  SpawnedProcess program(setup);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(pollUntil(kGuardMs, [&] { return setpoint() == std::optional<double>(kPulseAmps); })) << "no pulse came";

  const SignalCase& c = GetParam();
  if (c.ignoresSettings) ASSERT_TRUE(loads->command("set 0 ignore-settings=1")) << loads->lastError();
  program.signal(c.signalNumber);
  EXPECT_EQ(program.awaitExit(kGuardMs), std::optional<int>(0));
  EXPECT_EQ(setpoint(), std::optional<double>(c.ignoresSettings ? kPulseAmps : kTestAmps));
}

INSTANTIATE_TEST_SUITE_P(Signals, PulseClose,
                         ::testing::Values(SignalCase{"term", SIGTERM}, SignalCase{"hup", SIGHUP},
                                           SignalCase{"int", SIGINT},
                                           SignalCase{"term to a load that takes no settings", SIGTERM, true}),
                         RowName());

}  // namespace
}  // namespace kelvora::test
