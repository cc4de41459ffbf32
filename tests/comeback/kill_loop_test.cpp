// The real program killed (SIGKILL: nothing of it runs) again and again in the
// middle of four tests against kelvora-loadsim, and started again each time:
// the tests go on into their own files, no file is left with a broken line, the
// journal is never lost, and a test that ends between kills still gets its load
// switched off.
#include <gtest/gtest.h>

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/run_journal.h"
#include "files/sample_format.h"
#include "files/text_encoding.h"
#include "support/file_bytes.h"
#include "support/loadsim_process.h"
#include "support/poll_until.h"
#include "support/scratch_folder.h"
#include "support/spawned_process.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

constexpr int kKills = 20;
constexpr int kGuardMs = 30000;
const char* const kFiles[] = {"kill1.csv", "kill2.csv", "kill3.csv", "kill4.csv"};

// PC control, CC 1 A, end voltage 10.5 V, addresses 0 to 3, 38400 baud, 1 ms
// polls, a sample a second, communication off: only the journal switches it on.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,10.5,10.5,10.5,10.5,"
    "1,3,0,1,2,3,1,1,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// "YYYY/MM/DD,hh:mm:ss" of the local time now, as a sample line starts.
std::string localStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  return std::to_string(t.tm_year + 1900) + "/" + twoDigits(t.tm_mon + 1) + "/" + twoDigits(t.tm_mday) + "," +
         twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

std::int64_t utcMsNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class KillLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::copy_file(fs::path(KELVORA_BIN_DIR) / "kelvora", folder / "kelvora", ec);
    ASSERT_FALSE(ec) << ec.message();
    writeBytes(folder / "dsetSystem.ini", kSettings);
    // Four loads drawing 1 A; CH4's cell crosses 10.5 V some 15 s in.
    const std::string keys = "pc=1,on=1,mode=cc,cc=1";
    loads = std::make_unique<LoadSimProcess>(
        (folder / "COM1").string(),
        std::vector<std::string>{"--baud", "38400", "--events", "--load", "0," + keys + ",capacity=100", "--load",
                                 "1," + keys + ",capacity=100", "--load", "2," + keys + ",capacity=100", "--load",
                                 "3," + keys + ",capacity=0.01,soc=0.6"});
    ASSERT_TRUE(loads->ready());
    seedTests();
  }

  // Four tests as a program that started them left them: each file with its
  // header and first line, and the journal.
  void seedTests() {
    const std::string stamp = localStampNow();
    std::vector<JournalEntry> entries;
    for (int ch = 0; ch < 4; ++ch) {
      writeBytes(folder / kFiles[ch],
                 *cp932Line(sampleHeader()) + *cp932Line(stamp + ",0,12.600,10.500,CC,1.000,1.000,12.60,12.6,ON,0"));
      JournalEntry e;
      e.channel = Channel{ch};
      e.address = ch;
      e.file = kFiles[ch];
      e.startUtcMs = utcMsNow();
      e.startStamp = stamp;
      e.endVolt = 10.5;
      e.mode = 1;
      e.setpoint = 1;
      e.pcControl = true;
      entries.push_back(e);
    }
    ASSERT_TRUE(RunJournal(folder).write(entries));
  }

  // What the journal holds, each channel's test by its number.
  std::vector<int> journalled() {
    std::vector<int> channels;
    for (const JournalEntry& e : RunJournal(folder).read().entries) channels.push_back(e.channel.number());
    return channels;
  }

  std::unique_ptr<SpawnedProcess> startProgram() {
    SpawnedProcess::Setup setup;
    setup.argv = {(folder / "kelvora").string()};
    setup.environment = {"QT_QPA_PLATFORM=offscreen"};
    setup.errorLog = folder / "kelvora.log";
    auto program = std::make_unique<SpawnedProcess>(setup);
    EXPECT_TRUE(program->started());
    return program;
  }

  // Waits for `count` frames to reach the loads: a moment given by the traffic.
  bool framesGoBy(int count) {
    for (int i = 0; i < count; ++i)
      if (!loads->takeLine("frame ")) return false;
    return true;
  }

  bool loadOn(int address) {
    if (!loads->command("show " + std::to_string(address))) return false;
    const auto line = loads->takeLine("load " + std::to_string(address) + " ");
    return line && line->find(" on=1 ") != std::string::npos;
  }

  // Every line of every file whole: CR LF at the end, twelve fields, one header.
  void expectWholeLines(int kill) {
    for (const char* name : kFiles) {
      const std::string bytes = fileBytes(folder / name);
      ASSERT_TRUE(bytes.ends_with("\r\n")) << name << " after kill " << kill;
      const std::vector<std::string> lines = cp932FileLines(folder / name);
      ASSERT_GE(lines.size(), 2u) << name;
      EXPECT_EQ(lines.front(), sampleHeader()) << name;
      for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(splitCommas(lines[i]).size(), kSampleColumnCount)
            << name << " line " << i + 1 << " after kill " << kill;
    }
  }

  fs::path folder = freshTestFolder("comeback");
  std::unique_ptr<LoadSimProcess> loads;
};

TEST_F(KillLoop, TestsOutliveEveryKillAndEndWithTheirLoadOff) {
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> framesBeforeKill(1, 120);
  std::vector<std::size_t> linesBefore;
  for (const char* name : kFiles) linesBefore.push_back(cp932FileLines(folder / name).size());
  int journalsWithEnding = 0;

  for (int kill = 1; kill <= kKills; ++kill) {
    auto program = startProgram();
    ASSERT_TRUE(framesGoBy(framesBeforeKill(random))) << "kill " << kill << ": the program does not poll";
    program->signal(SIGKILL);
    ASSERT_TRUE(program->awaitExit(kGuardMs)) << kill;

    const RunJournal::ReadResult journal = RunJournal(folder).read();
    ASSERT_FALSE(journal.unreadable) << "kill " << kill;
    ASSERT_GE(journal.entries.size(), 3u) << "kill " << kill;
    for (const JournalEntry& e : journal.entries)
      if (e.phase == JournalEntry::Phase::Ending) ++journalsWithEnding;
    // A test the journal no longer holds has had its load switched off.
    if (journal.entries.size() == 3) {
      EXPECT_FALSE(loadOn(3)) << "kill " << kill;
    }
    expectWholeLines(kill);
  }

  // Started once more: CH4's cell is below its end voltage by now, so its test
  // ends, its load goes off and it leaves the journal; the others go on.
  auto program = startProgram();
  ASSERT_TRUE(pollUntil(kGuardMs, [&] { return !loadOn(3) && RunJournal(folder).read().entries.size() == 3; }))
      << "CH4's load was not switched off";
  ASSERT_TRUE(framesGoBy(200));
  for (int address = 0; address < 3; ++address) EXPECT_TRUE(loadOn(address)) << address;
  program->signal(SIGTERM);
  ASSERT_EQ(program->awaitExit(kGuardMs), 0);

  expectWholeLines(kKills + 1);
  std::vector<fs::path> csv;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".csv") csv.push_back(e.path());
  EXPECT_EQ(csv.size(), 4u);  // no test went into a new file
  std::string figures = "kills " + std::to_string(kKills) + ", journal entries seen ending " +
                        std::to_string(journalsWithEnding) + ", lines per file:";
  for (std::size_t ch = 0; ch < 4; ++ch) {
    const std::size_t now = cp932FileLines(folder / kFiles[ch]).size();
    EXPECT_GT(now, linesBefore[ch] + 5) << kFiles[ch];
    figures += " " + std::to_string(linesBefore[ch]) + "->" + std::to_string(now);
  }
  RecordProperty("figures", figures);
  std::printf("kill loop: %s\n", figures.c_str());
}

// One damaged field in CH2's journal line: the other tests go on, CH2's load,
// left drawing under PC control, is switched off, and the journal the program
// writes holds the readable tests only, through a kill and a signal.
TEST_F(KillLoop, ADamagedJournalLineCostsOnlyItsTestAndItsLoadGoesOff) {
  std::string text = fileBytes(folder / kRunJournalName);
  const std::size_t at = text.find("endvolt=10.5", text.find("channel=2\t"));
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "endvolt=1O.5");
  writeBytes(folder / kRunJournalName, text);
  const std::vector<std::size_t> linesBefore{cp932FileLines(folder / kFiles[0]).size(),
                                             cp932FileLines(folder / kFiles[2]).size()};

  auto program = startProgram();
  ASSERT_TRUE(pollUntil(kGuardMs, [&] {
    const std::vector<int> held = journalled();
    return !loadOn(1) && !held.empty() && std::find(held.begin(), held.end(), 2) == held.end();
  })) << "CH2's load was not switched off";
  EXPECT_EQ(fileBytes(folder / (std::string(kRunJournalName) + ".unreadable")), text);
  program->signal(SIGKILL);
  ASSERT_TRUE(program->awaitExit(kGuardMs));
  EXPECT_FALSE(RunJournal(folder).read().damaged());

  program = startProgram();
  const auto grown = [&](std::size_t by) {
    return cp932FileLines(folder / kFiles[0]).size() > linesBefore[0] + by &&
           cp932FileLines(folder / kFiles[2]).size() > linesBefore[1] + by;
  };
  ASSERT_TRUE(pollUntil(kGuardMs, [&] { return grown(3); })) << "the readable tests did not go on";
  EXPECT_FALSE(loadOn(1));
  for (int address : {0, 2}) EXPECT_TRUE(loadOn(address)) << address;
  program->signal(SIGTERM);
  ASSERT_EQ(program->awaitExit(kGuardMs), 0);
  EXPECT_FALSE(RunJournal(folder).read().damaged());
  EXPECT_EQ(cp932FileLines(folder / kFiles[1]).size(), 2u);  // CH2's test was not taken up
}

}  // namespace
}  // namespace kelvora::test
