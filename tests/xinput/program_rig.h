#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/loadsim_process.h"
#include "support/spawned_process.h"
#include "support/x_display.h"

namespace kelvora::test {

// How the line and the loads behave: the speed as the settings' index (0 to 3:
// 4800, 9600, 19200, 38400), the poll period (ComTime) and the load keys given
// to every load ("delay=30", "silent=1").
struct LineSetup {
  int baudIndex;
  int comTimeMs;
  std::string loadKeys;
};

// A row of the line cases every input test runs on.
struct LineCase {
  const char* name;
  LineSetup line;
};
inline void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

inline const LineCase kQuietLine{"quiet line", {3, 1000, ""}};
// ComTime 1 with every reply 30 ms late: the program is never off the line.
inline const LineCase kBusyLine{"busy line", {3, 1, "delay=30"}};
// Every load silent: each poll waits out its reply deadline.
inline const LineCase kSilentLoads{"silent loads", {1, 250, "silent=1"}};

// The real program binary, copied into a fresh program folder of the running
// test, on an X server of its own (the xcb platform, no window manager), against
// four emulated loads at addresses 0 to 3 linked at <folder>/COM1. Its settings:
// PC control, CC 1 A, end voltage 1 V (below anything an emulated cell comes to:
// a test runs until it is ended), a sample a second, the line as given,
// communication on at start-up where useCom says so, no channel following CH1.
// Everything it started ends with it.
class ProgramRig {
 public:
  ProgramRig(const LineSetup& line, const std::array<bool, 4>& useCom);

  // What failed to start; empty when everything runs.
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& folder() const { return folder_; }
  LoadSimProcess& loads() { return *loads_; }
  XInput& input() { return *input_; }
  SpawnedProcess& program() { return *program_; }
  // The fields of the program's dsetSystem.ini as the file stands.
  std::vector<std::string> settingsFields() const;

 private:
  std::string problem_;
  std::filesystem::path folder_;
  // Destroyed in reverse: the program ends before the loads and the server.
  XvfbServer server_;
  std::unique_ptr<LoadSimProcess> loads_;
  std::unique_ptr<XInput> input_;
  std::unique_ptr<SpawnedProcess> program_;
};

}  // namespace kelvora::test
