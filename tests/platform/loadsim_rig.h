#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt_clock.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_serial_link.h"
#include "qt_test_env.h"
#include "support/loadsim_process.h"

namespace kelvora::test {

// The real serial adapter in a scratch program folder whose COM16 is the
// emulator's pseudo-terminal. COM16 keeps clear of the machine's own ports.
class LoadSimRig : public ::testing::Test {
 protected:
  static constexpr int kPort = 16;

  void SetUp() override {
    qtApp();
    link_.configure(kPort, "9600,n,8,1");
  }

  // Starts the emulator with these options (loads, faults).
  void startLoads(const std::vector<std::string>& args) {
    sim_ = std::make_unique<LoadSimProcess>(comPath(), args);
    ASSERT_TRUE(sim_->ready());
  }
  std::string comPath() const { return folder_->filePath(QStringLiteral("COM%1").arg(kPort)).toStdString(); }

  // Pumps until at least `count` bytes wait, or the hang guard.
  std::size_t pumpUntilBytes(std::size_t count) {
    const std::int64_t deadline = clock_.steadyMs() + LoadSimProcess::kHangGuardMs;
    while (link_.bytesWaiting() < count && clock_.steadyMs() < deadline) pump_.pumpOnce(deadline);
    return link_.bytesWaiting();
  }

  static std::vector<std::uint8_t> frame(std::uint8_t address, std::uint8_t command,
                                         std::vector<std::uint8_t> payload = {}) {
    std::vector<std::uint8_t> f{0xAA, address, command};
    payload.resize(22);
    f.insert(f.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (std::uint8_t b : f) sum += b;
    f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return f;
  }

  std::unique_ptr<QTemporaryDir> folder_ = scratchFolder();
  QtClock clock_;
  QtEventPump pump_{clock_};
  QtSerialLink link_{folder_->path()};
  std::unique_ptr<LoadSimProcess> sim_;
};

}  // namespace kelvora::test
