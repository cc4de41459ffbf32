#include "platform/qt_serial_link.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "support/loadsim_rig.h"

namespace kelvora {
namespace {

using SerialLinkTest = test::LoadSimRig;

// The reply is announced from the event loop as it comes in, for the status read
// to complete on.
TEST_F(SerialLinkTest, StatusRequestGetsTheLoadsReplyAnnouncedAsItComes) {
  startLoads({"--load", "3,pc=1,on=1,cc=2"});
  std::size_t waitingAtLastCall = 0;
  link_.setArrivalHandler([&] { waitingAtLastCall = link_.bytesWaiting(); });
  ASSERT_TRUE(link_.open());
  ASSERT_TRUE(link_.write(frame(3, 0x91)));
  ASSERT_TRUE(test::qtRunUntil([&] { return waitingAtLastCall == 26; }));
  link_.setArrivalHandler(nullptr);
  const std::vector<std::uint8_t> reply = link_.readAll();
  ASSERT_EQ(reply.size(), 26u);
  EXPECT_EQ(reply[0], 0xAA);
  EXPECT_EQ(reply[1], 3);
  EXPECT_EQ(reply[2], 0x91);
  EXPECT_EQ(reply[3] | reply[4] << 8, 2000);  // mA
  EXPECT_EQ(reply[17] & 0x03, 0x03);          // PC control, load on
  EXPECT_EQ(link_.bytesWaiting(), 0u);
  link_.close();
  EXPECT_FALSE(link_.isOpen());
}

TEST_F(SerialLinkTest, FrameWrittenJustBeforeCloseReachesTheLine) {
  startLoads({"--load", "1", "--events"});
  ASSERT_TRUE(link_.open());
  ASSERT_TRUE(link_.write(frame(1, 0x92, {0x03})));
  link_.close();
  ASSERT_TRUE(sim_->takeLine("frame 1 control"));
  ASSERT_TRUE(sim_->command("show 1"));
  const auto state = sim_->takeLine("load 1 ");
  ASSERT_TRUE(state);
  EXPECT_NE(state->find(" pc=1 on=1 "), std::string::npos) << *state;
}

TEST_F(SerialLinkTest, ReplyThatCameWhileClosedNeverReachesTheNextOpen) {
  startLoads({"--load", "1,delay=200", "--events"});
  ASSERT_TRUE(link_.open());
  ASSERT_TRUE(link_.write(frame(1, 0x91)));
  link_.close();
  // The late reply goes out while the port is closed and waits in the driver.
  ASSERT_TRUE(sim_->takeLine("reply 1 26"));
  ASSERT_TRUE(sim_->command("delay 1 0"));

  ASSERT_TRUE(link_.open());
  QCoreApplication::processEvents();
  EXPECT_EQ(link_.bytesWaiting(), 0u);
  ASSERT_TRUE(link_.write(frame(1, 0x91)));
  ASSERT_TRUE(sim_->takeLine("reply 1 26"));
  EXPECT_EQ(pumpUntilBytes(26), 26u);
  EXPECT_EQ(link_.readAll().size(), 26u);
}

TEST_F(SerialLinkTest, PortInUseCannotBeOpenedTwice) {
  startLoads({"--load", "1"});
  QtSerialLink other(folder_.path());
  other.configure(kPort, "9600,n,8,1");
  ASSERT_TRUE(link_.open());
  EXPECT_FALSE(other.open());
  link_.close();
  EXPECT_TRUE(other.open());
}

TEST_F(SerialLinkTest, UnusableSettingsOrMissingDeviceFailToOpen) {
  startLoads({"--load", "1"});
  link_.configure(kPort, ",n,8,1");
  EXPECT_FALSE(link_.open());
  link_.configure(0, "9600,n,8,1");
  EXPECT_FALSE(link_.open());

  // A COMn link whose device is gone (an emulator that died).
  ASSERT_TRUE(QFile::link(folder_.filePath("nothing"), folder_.filePath("COM15")));
  link_.configure(15, "9600,n,8,1");
  EXPECT_FALSE(link_.open());
  EXPECT_FALSE(link_.isOpen());
}

TEST_F(SerialLinkTest, ClosedLinkNeitherWritesNorReads) {
  startLoads({"--load", "1"});
  EXPECT_FALSE(link_.write(frame(1, 0x91)));
  EXPECT_EQ(link_.bytesWaiting(), 0u);
  EXPECT_TRUE(link_.readAll().empty());
  link_.close();
}

TEST_F(SerialLinkTest, PseudoTerminalThatVanishesAndComesBackIsFoundAgain) {
  startLoads({"--load", "1"});
  ASSERT_TRUE(link_.open());
  link_.close();
  ASSERT_TRUE(sim_->command("vanish"));
  EXPECT_FALSE(QFileInfo(QString::fromStdString(comPath())).isSymLink());
  EXPECT_FALSE(link_.open());
  link_.close();
  ASSERT_TRUE(sim_->command("return"));
  ASSERT_TRUE(sim_->takeLine("ready "));
  ASSERT_TRUE(link_.open());
  ASSERT_TRUE(link_.write(frame(1, 0x91)));
  EXPECT_EQ(pumpUntilBytes(26), 26u);
}

TEST_F(SerialLinkTest, PortThatHangsUpWhileOpenIsClosedInsteadOfSpunOn) {
  startLoads({"--load", "1,silent=1"});
  ASSERT_TRUE(link_.open());
  ASSERT_TRUE(link_.write(frame(1, 0x91)));
  ASSERT_TRUE(sim_->command("vanish"));
  // A hung-up device keeps the event loop busy with errors until it is closed.
  const std::int64_t deadline = clock_.steadyMs() + test::LoadSimProcess::kHangGuardMs;
  int calls = 0;
  while (link_.isOpen() && clock_.steadyMs() < deadline) {
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(static_cast<int>(deadline - clock_.steadyMs()));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ++calls;
  }
  EXPECT_FALSE(link_.isOpen());
  EXPECT_LT(calls, 50);
  EXPECT_FALSE(link_.write(frame(1, 0x91)));
  EXPECT_EQ(link_.bytesWaiting(), 0u);
  link_.close();

  ASSERT_TRUE(sim_->command("return"));
  ASSERT_TRUE(link_.open());
  ASSERT_TRUE(sim_->command("silent 1 off"));
  ASSERT_TRUE(link_.write(frame(1, 0x91)));
  EXPECT_EQ(pumpUntilBytes(26), 26u);
}

}  // namespace
}  // namespace kelvora
