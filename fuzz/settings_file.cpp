// Reads arbitrary bytes as dsetSystem.ini. Whatever was read must survive a save
// and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/prompter.h"
#include "core/state.h"
#include "files/system_data.h"

namespace {
struct SilentPrompter : kelvora::Prompter {
  bool askYesNo(const std::string&, const std::string&) override { return false; }
  void showMessage(const std::string&, const std::string&) override {}
  void reportError(const std::string&, const std::string&) override {}
  void whenErrorsClosed(std::function<void()> done) override { done(); }
};

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("kelvora-fuzz-ini-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

bool sameSettings(const kelvora::State& a, const kelvora::State& b) {
  for (int ch = 0; ch < kelvora::kChannelCount; ++ch) {
    const auto& x = a.Setting[static_cast<std::size_t>(ch)];
    const auto& y = b.Setting[static_cast<std::size_t>(ch)];
    if (x.UseModel != y.UseModel || std::memcmp(&x.MaxAmp, &y.MaxAmp, sizeof(double)) != 0 ||
        x.MaxPower != y.MaxPower || x.ControlPC != y.ControlPC || x.TestMode != y.TestMode ||
        x.TestData != y.TestData || x.EndVolt != y.EndVolt || x.Address != y.Address || x.UseCom != y.UseCom ||
        x.Sync != y.Sync)
      return false;
  }
  return a.Comm.ComPort == b.Comm.ComPort && a.Comm.BaudIndex == b.Comm.BaudIndex &&
         a.Comm.SampleTime == b.Comm.SampleTime && a.Comm.ComTime == b.Comm.ComTime;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto ini = folder() / "dsetSystem.ini";
  {
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SilentPrompter prompter;
  kelvora::State first;
  kelvora::SystemData(first, prompter, folder()).fnc_SystemData_Read();
  kelvora::SystemData(first, prompter, folder()).fnc_SystemData_Save();
  kelvora::State second;
  kelvora::SystemData(second, prompter, folder()).fnc_SystemData_Read();
  // Doubles keep 15 significant digits in the file, so compare what a save and
  // read give back with a second round of the same.
  kelvora::SystemData(second, prompter, folder()).fnc_SystemData_Save();
  kelvora::State third;
  kelvora::SystemData(third, prompter, folder()).fnc_SystemData_Read();
  if (!sameSettings(second, third)) std::abort();
  return 0;
}
