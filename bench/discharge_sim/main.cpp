// An eight-hour discharge of four loads in virtual time: the real poll scheduler,
// sequencer and serial transactions on a scripted line with virtual loads, the test
// control and clock, and real CSV files in a scratch folder. Prints its figures on
// one line; exits with 1 when the run did not end as a discharge should.
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/state.h"
#include "device/transactions.h"
#include "discharge/discharge_clock.h"
#include "discharge/discharge_control.h"
#include "files/sample_log.h"
#include "files/text_encoding.h"
#include "poll/poll_scheduler.h"
#include "support/fake_views.h"
#include "support/scripted_prompter.h"
#include "support/scripted_serial_link.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

using test::VirtualLoads;

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
constexpr std::int32_t kFullMv = 12600;
constexpr double kEndVolt = 10.5;
constexpr std::int32_t kCurrentMa = 2000;
const std::string kHeader =
    "日付,時間,経過時間,測定電圧,終止電圧,モード,モード設定値,測定電流,測定抵抗,測定電力,Loadフラグ,アラーム";

// A battery whose voltage falls linearly while its load is on and reaches the end
// voltage after msToEnd of discharge.
struct Battery {
  std::int64_t msToEnd = 0;
  std::int64_t onMs = 0;
  std::int64_t lastMs = 0;

  void update(VirtualLoads::Load& load, std::int64_t nowMs) {
    if (load.loadOn) onMs += nowMs - lastMs;
    lastMs = nowMs;
    const double dropMv = (kFullMv - kEndVolt * 1000) * static_cast<double>(onMs) / static_cast<double>(msToEnd);
    load.voltMv = kFullMv - roundHalfEvenInt32(dropMv);
    load.ampMa = load.loadOn ? kCurrentMa : 0;
    load.wattDeciW = roundHalfEvenInt32(load.voltMv / 1000.0 * load.ampMa / 1000.0 * 10);
  }
};

std::filesystem::path makeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-discharge-sim-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines of a CSV file whose first line is the header, intact after CP932; 0 otherwise.
std::size_t linesUnderHeader(const std::filesystem::path& path) {
  const std::string bytes = readFile(path);
  const std::size_t headerEnd = bytes.find("\r\n");
  if (headerEnd == std::string::npos || cp932ToUtf8(bytes.substr(0, headerEnd)) != kHeader) return 0;
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines;
}

std::string megabytes(long kilobytes) { return formatNumber(static_cast<double>(kilobytes) / 1024.0, Pattern::Fixed1); }

struct Outcome {
  bool ok = true;
  std::size_t csvLines = 0;
  int statusPolls = 0;
  std::int64_t virtualMs = 0;
};

Outcome runDischarge(const std::filesystem::path& folder) {
  test::VirtualTime time;
  State state;
  state.Tables.fill();
  state.Comm = CommSetting{1, 3, 10, 250};  // COM1, 38400 baud, a line each 10 s, a poll each 250 ms

  test::ScriptedSerialLink line(time);
  line.recordWritten = false;
  VirtualLoads loads;
  std::array<Battery, kChannelCount> batteries{};
  for (int c = 0; c < kChannelCount; ++c) {
    ChannelSetting& s = state.Setting[c];
    s.Address = static_cast<std::int16_t>(c + 1);
    s.ControlPC = kTrue;
    s.TestMode = 1;
    s.TestData = kCurrentMa / 1000.0;
    s.MaxAmp = 5;
    s.MaxPower = 100;
    s.EndVolt = kEndVolt;
    // The channels reach their end voltage between 7 h 30 min and 8 h of discharge.
    batteries[c].msToEnd = 8 * kHourMs - (3 - c) * 10 * kMinuteMs;
    VirtualLoads::Load& load = loads.load(c + 1);
    load.pc = true;
    load.mode = 1;
    load.ccMa = kCurrentMa;
    load.voltMv = kFullMv;
    load.beforeReply = [&time, &battery = batteries[c]](VirtualLoads::Load& l) { battery.update(l, time.steadyMs()); };
  }
  line.setResponder(loads.responder());

  test::FakeTrafficList traffic;
  test::ScriptedPrompter prompter;
  DeviceLink device(state, line, time, time, traffic);
  auto tmrCom = time.makeTimer();
  test::FakeCheckBoxes chkUse;
  PollScheduler scheduler(state, device, *tmrCom, prompter, chkUse);
  tmrCom->setHandler([&] { scheduler.onTick(); });
  chkUse.onClick = [&](int c) { scheduler.onUseClick(c); };

  test::FakeFileNameBoxes names;
  test::FakeSecondMarkers markers;
  auto tmrSecond = time.makeTimer();
  std::array<std::unique_ptr<test::VirtualTimer>, kChannelCount> tmrDelay{time.makeTimer(), time.makeTimer(),
                                                                           time.makeTimer(), time.makeTimer()};
  SampleLog samples(state, time, prompter, folder);
  DischargeControl control(state, prompter, names, samples);
  DischargeClock clock(state, time, markers, samples, control, *tmrSecond,
                  {tmrDelay[0].get(), tmrDelay[1].get(), tmrDelay[2].get(), tmrDelay[3].get()});
  clock.start();

  prompter.answer(true);  // start communication
  for (int c = 0; c < kChannelCount; ++c) {
    names.texts[c] = "discharge_ch" + formatNumber(std::int64_t{c + 1}, Pattern::Whole);
    chkUse.setValue(c, 1);
    if (c > 0) control.onSyncClick(c, 1);
  }
  time.runFor(3000);  // every load polled: PC control known
  prompter.answers({true, true, true, true});
  control.onStartClick(0);

  auto anyTesting = [&] {
    for (const ChannelRun& run : state.Run)
      if (run.Testing == kTrue) return true;
    return false;
  };
  while (anyTesting() && time.steadyMs() < 9 * kHourMs) time.runFor(kMinuteMs);
  time.runFor(5000);  // the load-off pushes go out

  Outcome out;
  out.virtualMs = time.steadyMs();
  for (const auto& box : prompter.boxes) out.ok = out.ok && box.question;  // no error box
  for (int c = 0; c < kChannelCount; ++c) {
    const std::size_t lines = linesUnderHeader(folder / (state.Run[c].FileName + ".csv"));
    out.ok = out.ok && state.Run[c].EndReached == kTrue && !loads.load(c + 1).loadOn && lines > 2000;
    out.csvLines += lines;
    out.statusPolls += loads.load(c + 1).statusRequests;
  }
  return out;
}

}  // namespace
}  // namespace kelvora

int main() {
  using namespace kelvora;
  const std::filesystem::path folder = makeScratchFolder();
  if (folder.empty()) {
    std::cerr << "discharge_sim: no scratch folder\n";
    return 1;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  const Outcome out = runDischarge(folder);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::filesystem::remove_all(folder);

  std::cout << "discharge_sim: virtual " << formatNumber(static_cast<double>(out.virtualMs) / 3600000.0, Pattern::Fixed2)
            << " h, 4 channels, status polls " << formatNumber(std::int64_t{out.statusPolls}, Pattern::Whole)
            << ", csv lines " << formatNumber(static_cast<std::int64_t>(out.csvLines), Pattern::Whole) << ", wall "
            << formatNumber(wall.count(), Pattern::Fixed3) << " s, peak " << megabytes(usage.ru_maxrss) << " MB, "
            << (out.ok ? "ok" : "FAILED") << "\n";
  return out.ok ? 0 : 1;
}
