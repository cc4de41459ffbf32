// Reads arbitrary bytes as dsetSystem.ini. Whatever was read must survive a save
// and a second read unchanged, and a file that could not be read must be kept
// byte for byte beside the one the save writes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "files/system_data.h"

namespace {
struct SilentPrompter : kelvora::Prompter {
  bool askYesNo(const std::string&, const std::string&) override { return false; }
  bool askYesNoDefaultNo(const std::string&, const std::string&) override { return false; }
  void showMessage(const std::string&, const std::string&) override {}
  void reportError(const std::string&, const std::string&) override { ++errors; }
  void whenErrorsClosed(std::function<void()> done) override { done(); }
  void closeErrors() override {}
  int errors = 0;
};

struct FixedClock : kelvora::Clock {
  kelvora::TimeRecord utcNow() const override { return {}; }
  kelvora::TimeRecord localNow() const override { return {}; }
  std::int64_t steadyMs() const override { return 0; }
};

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("kelvora-fuzz-ini-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// The bytes of the one kept copy in the folder, which goes, or nothing.
std::optional<std::string> takeKeptCopy() {
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    if (entry.path().filename().string().rfind("dsetSystem.ini.unreadable-", 0) != 0) continue;
    std::string bytes;
    {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(entry.path());
    return bytes;
  }
  return std::nullopt;
}

bool sameSettings(const kelvora::State& a, const kelvora::State& b) {
  for (kelvora::Channel ch : kelvora::kChannels) {
    const auto& x = a.Setting[ch];
    const auto& y = b.Setting[ch];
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
  const FixedClock clock;
  kelvora::State first;
  {
    kelvora::SystemData settings(first, prompter, clock, folder());
    settings.fnc_SystemData_Read();
    settings.fnc_SystemData_Save();
  }
  const std::optional<std::string> kept = takeKeptCopy();
  if (prompter.errors > 0 && kept != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  if (prompter.errors == 0 && kept) std::abort();
  // What a save writes always reads.
  const int errorsBefore = prompter.errors;
  kelvora::State second;
  kelvora::SystemData(second, prompter, clock, folder()).fnc_SystemData_Read();
  if (prompter.errors != errorsBefore) std::abort();
  // Doubles keep 15 significant digits in the file, so compare what a save and
  // read give back with a second round of the same.
  kelvora::SystemData(second, prompter, clock, folder()).fnc_SystemData_Save();
  kelvora::State third;
  kelvora::SystemData(third, prompter, clock, folder()).fnc_SystemData_Read();
  if (!sameSettings(second, third)) std::abort();
  return 0;
}
