#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/clock_helpers.h"
#include "program_folder.h"
#include "ui/main_window.h"
#include "virtual_platform.h"

namespace kelvora::test {

// A frame as the load took it, and the load's state right after.
struct TakenFrame {
  int address = 0;
  int command = 0;
  bool loadOn = false;
  int mode = 0;
  int ccData = 0;         // mA
  int cpData = 0;         // 0.1 W
  int crData = 0;         // 0.01 Ω
  std::int64_t atMs = 0;  // steady time
};

// The whole program on virtual time against the emulator's loads, each with a
// battery that is run before every frame its load takes, so that what it gave
// is the truth the program's figures are held against; every frame a load took
// is recorded. The program can be killed and brought back on the same folder
// with the same loads.
class BatteryBench {
 public:
  static constexpr int kSettingFrame = 0x90;
  static constexpr int kStatusFrame = 0x91;
  static constexpr int kControlFrame = 0x92;

  explicit BatteryBench(std::int64_t startUtcMs) : platform(std::make_unique<VirtualPlatform>(startUtcMs)) {}

  // The program on the folder, started after `beforeStart` (if any) saw it, and a second on.
  void open() {
    platform->loadsOnLine = true;
    auto answer = platform->loads.responder();
    platform->line.recordWritten = false;
    platform->line.setResponder([this, answer](const ScriptedSerialLink::Bytes& frame) {
      const int address = frame.size() > 2 ? frame[1] : -1;
      const bool ours = address >= 0 && address < kChannelCount;
      if (ours) runBattery(address);
      auto reply = answer(frame);
      if (ours) {
        const VirtualLoads::Load& l = platform->loads.load(address);
        frames.push_back(
            {address, frame[2], l.loadOn, l.mode, l.ccData, l.cpData, l.crData, platform->time.steadyMs()});
      }
      return reply;
    });
    app = std::make_unique<Application>(*platform, folder.path());
    if (beforeStart) beforeStart(*app);
    ASSERT_TRUE(app->start());
    platform->time.runFor(1000);
  }
  // The program goes away as a kill leaves it; its loads stay as they are.
  void kill() {
    for (int a = 0; a < kChannelCount; ++a) keptLoads[static_cast<std::size_t>(a)] = platform->loads.load(a);
    nextStartUtc = epochMs(platform->time.utcNow());
    app.reset();
    platform.reset();
  }
  // A new program on the same folder `afterMs` after the kill, with the same loads.
  void comeBack(std::int64_t afterMs) {
    platform = std::make_unique<VirtualPlatform>(nextStartUtc + afterMs);
    for (int a = 0; a < kChannelCount; ++a)
      static_cast<loadsim::Load&>(platform->loads.load(a)) = keptLoads[static_cast<std::size_t>(a)];
    batteryRunMs = {};
    open();
  }
  // The battery of the load at `address` has given its current until now.
  void runBattery(int address) {
    std::int64_t& last = batteryRunMs[static_cast<std::size_t>(address)];
    platform->loads.load(address).run(static_cast<double>(platform->time.steadyMs() - last) / 1000.0);
    last = platform->time.steadyMs();
  }
  void startTest(int ch, const std::string& name) {
    platform->prompter.answer(true);
    app->window().panel(Channel{ch}).txtFileName->setText(QString::fromStdString(name));
    app->window().panel(Channel{ch}).cmdStart->click();
    ASSERT_TRUE(isTrue(app->state().Run[Channel{ch}].Testing)) << name;
  }
  // The load's frames from the `from`th frame on.
  std::vector<TakenFrame> framesOf(int address, std::size_t from = 0) const {
    std::vector<TakenFrame> out;
    for (std::size_t i = from; i < frames.size(); ++i)
      if (frames[i].address == address) out.push_back(frames[i]);
    return out;
  }

  ProgramFolder folder;
  std::unique_ptr<VirtualPlatform> platform;
  std::unique_ptr<Application> app;
  // Run on each program made, before it starts.
  std::function<void(Application&)> beforeStart;
  std::array<std::int64_t, kChannelCount> batteryRunMs{};
  std::array<loadsim::Load, kChannelCount> keptLoads;
  std::int64_t nextStartUtc = 0;
  std::vector<TakenFrame> frames;
};

}  // namespace kelvora::test
