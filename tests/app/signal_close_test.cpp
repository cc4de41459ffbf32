// The real program binary ends on a close signal with its settings saved, also
// while an error box waits for an OK that nobody gives.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "program_folder.h"
#include "support/case_names.h"
#include "support/poll_until.h"
#include "support/program_copy.h"
#include "support/spawned_process.h"

namespace kelvora {
namespace {

constexpr int kHangGuardMs = 10000;

// Whether the process has a handler of its own for the signal: the line
// "SigCgt:" of /proc/<pid>/status, a hexadecimal mask with bit n-1 for signal n.
bool catches(pid_t pid, int signalNumber) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signalNumber - 1) & 1U) != 0;
  }
  return false;
}

struct SignalCase {
  const char* name;
  int signalNumber;
  const char* settings;  // dsetSystem.ini at start; nullptr: none
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class SignalClose : public ::testing::TestWithParam<SignalCase> {};

// A settings file whose first value is no number opens the read error box at
// start, which stays open: nobody clicks its OK.
TEST_P(SignalClose, ProgramEndsAtOnceWithItsSettingsSaved) {
  const SignalCase& c = GetParam();
  test::ProgramFolder folder;
  ASSERT_EQ(test::copyProgramInto(folder.path()), "");
  if (c.settings != nullptr) folder.write("dsetSystem.ini", c.settings);

  test::SpawnedProcess::Setup setup;
  setup.argv = {(folder / "kelvora").string()};
  setup.environment = {"QT_QPA_PLATFORM=offscreen"};
  setup.errorLog = folder / "stderr.log";
  test::SpawnedProcess program(setup);
  ASSERT_TRUE(program.started());
  // The close signals are watched once start-up has shown the window.
  ASSERT_TRUE(test::pollUntil(kHangGuardMs, [&] { return catches(program.pid(), c.signalNumber); }));

  ASSERT_EQ(::kill(program.pid(), c.signalNumber), 0);
  EXPECT_EQ(program.awaitExit(kHangGuardMs), std::optional<int>(0));
  EXPECT_EQ(folder.read("dsetSystem.ini"), test::kFirstRunSettings);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalClose,
                         ::testing::Values(SignalCase{"term", SIGTERM, nullptr},
                                           SignalCase{"term with a box open", SIGTERM, "?\r\n"},
                                           SignalCase{"int with a box open", SIGINT, "?\r\n"},
                                           SignalCase{"hup with a box open", SIGHUP, "?\r\n"}),
                         test::RowName());

}  // namespace
}  // namespace kelvora
