// The settings save killed at random points: the file is always whole.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "files/settings_values.h"
#include "files/system_data.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;

constexpr int kKills = 200;
constexpr int kHangGuardMs = 10000;

// Settings that differ in every value from one i to the next, and whose text
// grows with i.
void fillSettings(State& state, int i) {
  for (int ch = 0; ch < kChannelCount; ++ch) {
    ChannelSetting& s = state.Setting[Channel{ch}];
    const int v = i * 4 + ch;
    s.UseModel = static_cast<std::int16_t>(v % 2);
    s.MaxAmp = v + 0.125;
    s.MaxPower = v * 2.5;
    s.ControlPC = toFlag(v % 2 == 0);
    s.TestMode = static_cast<std::int16_t>(1 + v % 3);
    s.TestData = v / 8.0;
    s.EndVolt = v * 0.001;
    s.Address = static_cast<std::int16_t>(v % 255);
    s.UseCom = toFlag(v % 3 == 0);
    s.Sync = toFlag(v % 5 == 0);
  }
  state.Comm.ComPort = static_cast<std::int16_t>(1 + i % 16);
  state.Comm.BaudIndex = static_cast<std::int16_t>(i % 4);
  state.Comm.SampleTime = static_cast<std::int16_t>(1 + i % 100);
  state.Comm.ComTime = i;
}

std::vector<std::string> valueTexts(State& state) {
  std::vector<std::string> texts;
  for (const SettingsValue& value : settingsValues(state)) texts.push_back(settingsValueText(value));
  return texts;
}

// Saves settings i, i + 1, ... for ever, writing each i to `done` once its save
// has returned.
[[noreturn]] void saveForEver(const fs::path& folder, int from, int done) {
  State state;
  test::ScriptedPrompter prompter;
  test::VirtualTime time;
  SystemData data(state, prompter, time, folder);
  for (int i = from;; ++i) {
    fillSettings(state, i);
    data.fnc_SystemData_Save();
    if (!prompter.boxes.empty()) ::_exit(3);
    if (::write(done, &i, sizeof i) != sizeof i) ::_exit(4);
  }
}

// Reads one number the saving child reported; false at its end or after the guard.
bool readDone(int fd, int& value) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, kHangGuardMs) <= 0) return false;
  return ::read(fd, &value, sizeof value) == sizeof value;
}

TEST(SettingsKill, FileIsTheOldOrTheNewOneWholeAfterEveryKill) {
  const fs::path folder = test::freshTestFolder("hardening");
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> savesFirst(1, 6);
  std::uniform_int_distribution<int> spin(0, 200000);
  int from = 1;
  int killedBeforeRename = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      saveForEver(folder, from, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    int lastDone = from - 1;
    for (int n = savesFirst(random); n > 0; --n) ASSERT_TRUE(readDone(pipeFds[0], lastDone)) << "kill " << kill;
    // Spreads the kill over the whole of the next save.
    for (volatile int i = spin(random); i > 0;) i = i - 1;
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;
    for (int more = 0; readDone(pipeFds[0], more);) lastDone = more;
    ::close(pipeFds[0]);

    State read;
    test::ScriptedPrompter prompter;
    test::VirtualTime time;
    SystemData(read, prompter, time, folder).fnc_SystemData_Read();
    ASSERT_TRUE(prompter.boxes.empty()) << "kill " << kill << ": " << prompter.boxes.front().text;
    const int saved = read.Comm.ComTime;
    // The save that was cut may have replaced the file before its report.
    ASSERT_TRUE(saved == lastDone || saved == lastDone + 1)
        << "kill " << kill << ": " << saved << " after " << lastDone;
    State expected;
    fillSettings(expected, saved);
    ASSERT_EQ(valueTexts(read), valueTexts(expected)) << "kill " << kill;
    for (const std::string& name : test::fileNamesIn(folder)) {
      EXPECT_TRUE(name == "dsetSystem.ini" || name == "dsetSystem.ini.tmp") << name;
      if (name == "dsetSystem.ini.tmp") ++killedBeforeRename;
    }
    from = lastDone + 2;
  }
  RecordProperty("KilledBetweenTemporaryFileAndRename", killedBeforeRename);
  std::cout << "kills " << kKills << ", cut before the rename " << killedBeforeRename << "\n";
}

}  // namespace
}  // namespace kelvora
