#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>

#include "core/state.h"
#include "device/transactions.h"
#include "platform/qt_clock.h"
#include "platform/qt_serial_link.h"
#include "platform/qt_timer.h"
#include "support/fake_views.h"
#include "support/loadsim_process.h"
#include "support/qt_run_until.h"
#include "support/qt_scratch_folder.h"
#include "support/status_read.h"

namespace kelvora::test {

// The real serial adapter in a scratch program folder whose COM16 is the
// emulator's pseudo-terminal. The machine's own ports, where COM16 falls back to
// once its link is gone, are looked up in a scratch folder (devPath()), empty
// unless a test links a port there.
class LoadSimRig : public ::testing::Test {
 protected:
  static constexpr int kPort = 16;

  void SetUp() override { link_.configure(kPort, "9600,n,8,1"); }

  // Starts the emulator with these options (loads, faults).
  void startLoads(const std::vector<std::string>& args) {
    sim_ = std::make_unique<LoadSimProcess>(comPath(), args);
    ASSERT_TRUE(sim_->ready());
  }
  std::string comPath() const { return folder_.filePath(QStringLiteral("COM%1").arg(kPort)).toStdString(); }
  // Where COM16's fallback, the machine's port ttyS15, is looked for.
  std::string devPath(const char* name) const {
    QDir(folder_.path()).mkpath(QStringLiteral("dev"));
    return folder_.filePath(QStringLiteral("dev/") + QString::fromUtf8(name)).toStdString();
  }

  // Turns the event loop until at least `count` bytes wait, or the hang guard.
  std::size_t pumpUntilBytes(std::size_t count) {
    qtRunUntil([&] { return link_.bytesWaiting() >= count; }, LoadSimProcess::kHangGuardMs);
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

  QtScratchFolder folder_;
  QtClock clock_;
  QtSerialLink link_{folder_.path(), folder_.filePath(QStringLiteral("dev"))};
  std::unique_ptr<LoadSimProcess> sim_;
};

// The device transactions on that line: a fresh state whose COM port is the
// emulator's, and the traffic list they log to.
class DeviceRig : public LoadSimRig {
 protected:
  void SetUp() override {
    LoadSimRig::SetUp();
    state_.Tables.fill();
    state_.Comm.ComPort = kPort;
  }

  // A status read of stage_'s address run to its end on the real event loop: its
  // result, none when it never completed; the reply it handed on goes to reply_.
  std::optional<ComCode> readStatus() {
    const StatusReadEnd end = completedStatusRead(device_, stage_, [](const std::function<bool()>& done) {
      return qtRunUntil(done, LoadSimProcess::kHangGuardMs);
    });
    reply_ = end.reply;
    return end.code;
  }

  State state_;
  RequestStage stage_;
  DeviceReply reply_;
  FakeTrafficList traffic_;
  QtTimer replyDeadline_;
  DeviceLink device_{state_, link_, replyDeadline_, clock_, traffic_};
};

}  // namespace kelvora::test
