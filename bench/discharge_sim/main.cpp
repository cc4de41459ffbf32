// A long discharge of four loads in virtual time (discharge_sim HOURS, 8 by
// default): the real poll scheduler, sequencer and serial transactions on a
// scripted line with virtual loads, the test control and clock, and real CSV files
// in a scratch folder, a sample every second. Each test is ended when its elapsed
// time reaches HOURS. Every file must then hold exactly one line per second of its
// test, elapsed 0 up to HOURS:00:00, none skipped or doubled, and every load must be
// off. Prints its figures on one line; exits with 1 when the run did not hold.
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
#include "discharge/elapsed_format.h"
#include "files/sample_log.h"
#include "files/test_files.h"
#include "files/text_encoding.h"
#include "poll/poll_scheduler.h"
#include "support/fake_views.h"
#include "support/scripted_prompter.h"
#include "support/scripted_serial_link.h"
#include "support/text_lines.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

using test::VirtualLoads;

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
constexpr double kEndVolt = 10.5;
constexpr std::uint16_t kCurrentMa = 2000;
const std::string kHeader =
    "日付,時間,経過時間,測定電圧,終止電圧,モード,モード設定値,測定電流,測定抵抗,測定電力,Loadフラグ,アラーム";

// Discharges a load's battery for the virtual time since its last reply, as the
// emulator runs its loads between frames.
struct BatteryClock {
  std::int64_t lastMs = 0;

  void run(VirtualLoads::Load& load, std::int64_t nowMs) {
    load.run(static_cast<double>(nowMs - lastMs) / 1000.0);
    lastMs = nowMs;
  }
};

std::filesystem::path makeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-discharge-sim-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The n-th comma-separated field of a line.
std::string field(const std::string& line, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) start = line.find(',', start) + 1;
  return line.substr(start, line.find(',', start) - start);
}

// Elapsed seconds of an elapsed text; -1 for one that is not a count.
std::int64_t elapsedSeconds(const std::string& text) {
  if (text == "0") return 0;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || text.size() != colon + 6) return -1;
  return std::stoll(text.substr(0, colon)) * 3600 + std::stoll(text.substr(colon + 1, 2)) * 60 +
         std::stoll(text.substr(colon + 4, 2));
}

// Reads a sample file line by line (it is far larger than the memory this run may
// use) and checks its header and that its data lines run one a second: each a
// second of the day after the one before, its elapsed count one more, from the
// start line's "0" up to lastSecond. (The first count may come early in the
// start's second, when the channel's second marker held an older second.)
// Returns the data lines; 0 when the file breaks the rule.
std::size_t checkedDataLines(const std::filesystem::path& path, std::int32_t lastSecond) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line.empty() || line.back() != '\r') return 0;
  line.pop_back();
  if (cp932ToUtf8(line) != kHeader) return 0;
  std::size_t lines = 0;
  int previousSecond = -1;
  std::int64_t previousElapsed = -1;
  while (std::getline(in, line)) {
    if (line.empty() || line.back() != '\r') return 0;
    line.pop_back();
    const int second = test::secondOfDay(field(line, 1));
    const std::int64_t elapsed = elapsedSeconds(field(line, 2));
    if (lines == 0 && elapsed != 0) return 0;
    if (lines > 1 && elapsed != previousElapsed + 1) return 0;
    if (lines == 1 && (elapsed < 1 || elapsed > 2)) return 0;
    if (previousSecond >= 0 && second != (previousSecond + 1) % 86400) return 0;
    previousSecond = second;
    previousElapsed = elapsed;
    ++lines;
  }
  return previousElapsed == lastSecond ? lines : 0;
}

std::string megabytes(long kilobytes) { return formatNumber(static_cast<double>(kilobytes) / 1024.0, Pattern::Fixed1); }

struct Outcome {
  bool ok = true;
  std::size_t csvLines = 0;
  int statusPolls = 0;
  std::int64_t virtualMs = 0;
};

Outcome runDischarge(const std::filesystem::path& folder, double hours) {
  const auto lastSecond = static_cast<std::int32_t>(hours * 3600.0);
  test::VirtualTime time;
  State state;
  state.Tables.fill();
  state.Comm = CommSetting{1, 3, 1, 250};  // COM1, 38400 baud, a line each second, a poll each 250 ms

  test::ScriptedSerialLink line(time);
  line.recordWritten = false;
  VirtualLoads loads;
  PerChannel<BatteryClock> batteries;
  for (Channel c : kChannels) {
    ChannelSetting& s = state.Setting[c];
    s.Address = static_cast<std::int16_t>(c.number());
    s.ControlPC = kTrue;
    s.TestMode = kModeCC;
    s.TestData = kCurrentMa / 1000.0;
    s.MaxAmp = 5;
    s.MaxPower = 100;
    s.EndVolt = kEndVolt;
    VirtualLoads::Load& load = loads.load(c.number());
    load.pcControl = true;
    load.mode = kModeCC;
    load.ccData = kCurrentMa;
    // The batteries outlast the run: empty at the end voltage after twice the run
    // and an hour more, each test is ended by hand at its last second.
    load.battery.emptyVolt = kEndVolt;
    load.battery.capacityAh = kCurrentMa / 1000.0 * (2 * hours + 1);
    load.beforeReply = [&time, &battery = batteries[c]](VirtualLoads::Load& l) { battery.run(l, time.steadyMs()); };
  }
  line.setResponder(loads.responder());

  test::FakeTrafficList traffic;
  test::ScriptedPrompter prompter;
  auto replyDeadline = time.makeTimer();
  DeviceLink device(state, line, *replyDeadline, time, traffic);
  auto tmrCom = time.makeTimer();
  test::FakeCheckBoxes chkUse;
  PollScheduler scheduler(state, device, *tmrCom, prompter, chkUse);
  tmrCom->setHandler([&] { scheduler.onTick(); });
  chkUse.onClick = [&](Channel c) { scheduler.onUseClick(c); };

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
  for (Channel c : kChannels) {
    names.texts[c] = "discharge_ch" + formatNumber(std::int64_t{c.number()}, Pattern::Whole);
    chkUse.setValue(c, 1);
    if (c != kCh1) control.onSyncClick(c, 1);
  }
  time.runFor(3000);  // every load polled: PC control known
  prompter.answers({true, true, true, true});
  control.onStartClick(kCh1);

  // Each test ends in the second its elapsed time reaches the last one, right
  // after that second's line: the end's own line then falls into the same second.
  auto endDue = [&] {
    bool testing = false;
    for (Channel c : kChannels) {
      if (!isTrue(state.Run[c].Testing)) continue;
      if (state.Run[c].ElapsedSec >= lastSecond) {
        control.subTest_End(c);
      } else {
        testing = true;
      }
    }
    return testing;
  };
  const std::int64_t giveUp = static_cast<std::int64_t>((hours + 1) * static_cast<double>(kHourMs));
  while (endDue() && time.steadyMs() < giveUp) {
    const std::int32_t left = lastSecond - state.Run[kCh1].ElapsedSec;
    time.runFor(left > 10 ? (left - 5) * 1000LL : 50);
  }
  time.runFor(5000);  // the load-off pushes go out

  Outcome out;
  out.virtualMs = time.steadyMs();
  for (const auto& box : prompter.boxes) out.ok = out.ok && box.question;  // no error box
  for (Channel c : kChannels) {
    const std::size_t lines = checkedDataLines(sampleFilePath(folder, state.Run[c].FileName), lastSecond);
    out.ok = out.ok && state.Run[c].ElapsedText == fncElapsed_Format(lastSecond) && !loads.load(c.number()).loadOn &&
             lines > 0;
    out.csvLines += lines;
    out.statusPolls += loads.load(c.number()).statusRequests;
  }
  return out;
}

}  // namespace
}  // namespace kelvora

int main(int argc, char** argv) {
  using namespace kelvora;
  double hours = 8;
  if (argc > 1 && (!parseDecimal(argv[1], hours) || hours < 0.01 || hours > 10000)) {
    std::cerr << "usage: discharge_sim [HOURS]  (virtual hours of the tests, 0.01 to 10000; 8 by default)\n";
    return 2;
  }
  const std::filesystem::path folder = makeScratchFolder();
  if (folder.empty()) {
    std::cerr << "discharge_sim: no scratch folder\n";
    return 1;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  const Outcome out = runDischarge(folder, hours);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::filesystem::remove_all(folder);

  std::cout << "discharge_sim: virtual "
            << formatNumber(static_cast<double>(out.virtualMs) / 3600000.0, Pattern::Fixed2)
            << " h, 4 channels, status polls " << formatNumber(std::int64_t{out.statusPolls}, Pattern::Whole)
            << ", csv lines " << formatNumber(static_cast<std::int64_t>(out.csvLines), Pattern::Whole) << ", wall "
            << formatNumber(wall.count(), Pattern::Fixed3) << " s, peak " << megabytes(usage.ru_maxrss) << " MB, "
            << (out.ok ? "ok" : "FAILED") << "\n";
  return out.ok ? 0 : 1;
}
