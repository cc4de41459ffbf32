// The Qt adapters under the device transactions, against kelvora-loadsim.
#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>

#include "device/frame_decode.h"
#include "support/com_code_print.h"
#include "support/loadsim_rig.h"

namespace kelvora {
namespace {

class RealStackTest : public test::DeviceRig {
 protected:
  void SetUp() override {
    DeviceRig::SetUp();
    state_.Comm.BaudIndex = 1;  // 9600
    device_.subCOM_PortConfig();
  }
  void stage(std::int16_t address) { stage_.StageAddress = address; }
};

TEST_F(RealStackTest, StatusRoundTripIsDecoded) {
  startLoads({"--load", "2,pc=1,on=1,mode=cc,cc=2.5,maxamp=5,maxpower=100,resistance=0.05,full=12.6"});
  stage(2);
  ASSERT_EQ(readStatus(), ComCode::Ok);
  const DeviceReply& r = reply_;
  EXPECT_EQ(r.RawAmp, 2500);
  EXPECT_EQ(r.RawVolt, 12475);  // 12.6 V less 2.5 A through 0.05 ohm
  EXPECT_EQ(r.RawMaxAmp, 5000);
  EXPECT_EQ(r.RawMaxPower, 1000);
  EXPECT_EQ(r.RawPC, kTrue);
  EXPECT_EQ(r.RawLoad, kTrue);
  EXPECT_EQ(r.RawMode, 1);
  EXPECT_EQ(r.RawData, 2500);
  EXPECT_EQ(traffic_.count(), 6);  // a Send block and an Rsv block
  EXPECT_TRUE(link_.isOpen());     // for the next transaction
  EXPECT_EQ(state_.PortBusy, kFalse);

  subStatus_Store(reply_, state_.Status[Channel{0}]);
  EXPECT_DOUBLE_EQ(state_.Status[Channel{0}].pvVolt, 12.475);
  EXPECT_DOUBLE_EQ(state_.Status[Channel{0}].pvAmp, 2.5);
}

TEST_F(RealStackTest, SettingsPushIsReadBackEqual) {
  startLoads({"--load", "1"});
  stage_ = RequestStage{1, kFalse, kTrue, 10000, 1500, 3, 1025};
  ASSERT_EQ(device_.fncCOM_ControlSend(stage_), ComCode::Ok);
  ASSERT_EQ(device_.fncCOM_SettingSend(stage_), ComCode::Ok);
  ASSERT_EQ(readStatus(), ComCode::Ok);
  const DeviceReply& r = reply_;
  EXPECT_EQ(r.RawMaxAmp, 10000);
  EXPECT_EQ(r.RawMaxPower, 1500);
  EXPECT_EQ(r.RawMode, 3);
  EXPECT_EQ(r.RawData, 1025);
  EXPECT_EQ(r.RawCRData, 1025);
  EXPECT_EQ(r.RawPC, kTrue);
  EXPECT_EQ(r.RawLoad, kFalse);
}

TEST_F(RealStackTest, MissingPortGivesOneToEveryTransaction) {
  // COM15 stands for an emulator that died and left its link.
  ASSERT_TRUE(QFile::link(folder_.filePath("gone"), folder_.filePath("COM15")));
  state_.Comm.ComPort = 15;
  device_.subCOM_PortConfig();
  stage(1);
  EXPECT_EQ(readStatus(), ComCode::PortFailed);
  EXPECT_EQ(device_.fncCOM_SettingSend(stage_), ComCode::PortFailed);
  EXPECT_EQ(device_.fncCOM_ControlSend(stage_), ComCode::PortFailed);
  EXPECT_EQ(traffic_.count(), 0);
  EXPECT_EQ(state_.PortBusy, kFalse);
}

TEST_F(RealStackTest, NoCompleteReplyGivesTwoAfterTheWait) {
  for (const char* fault : {"silent=1", "short=1"}) {
    startLoads({"--load", std::string("1,") + fault});
    stage(1);
    EXPECT_EQ(readStatus(), ComCode::NoReply) << fault;
    EXPECT_EQ(reply_.RawVolt, 0) << fault;  // nothing decoded
    EXPECT_TRUE(link_.isOpen());  // a load that says nothing leaves the port usable
    device_.releasePort();
    sim_.reset();
  }
}

TEST_F(RealStackTest, LateReplyToAnEarlierRequestNeverReachesTheNext) {
  startLoads({"--load", "1,delay=700", "--events"});
  stage(1);
  ASSERT_EQ(readStatus(), ComCode::NoReply);
  // The answer comes after the port closed; the next answer differs from it.
  ASSERT_TRUE(sim_->takeLine("reply 1 26"));
  ASSERT_TRUE(sim_->command("set 1 delay=0,flags=overheat"));

  ASSERT_EQ(readStatus(), ComCode::Ok);
  EXPECT_EQ(reply_.RawOverHeat, kTrue);
  // The Rsv line (second entry from the top) holds exactly one reply.
  const std::string& rsv = traffic_.entries.at(1);
  ASSERT_NE(rsv.find("Rsv"), std::string::npos);
  EXPECT_EQ(rsv.substr(rsv.rfind('\t') + 1).size(), 26u * 3);
}

// The port stays open after a good read. An answer to a request nobody waits for
// comes in while no transaction runs; the next transaction never sees it.
TEST_F(RealStackTest, ReplyThatCameOnThePortKeptOpenNeverReachesTheNext) {
  startLoads({"--load", "1", "--load", "2,delay=100", "--events"});
  stage(1);
  ASSERT_EQ(readStatus(), ComCode::Ok);
  ASSERT_TRUE(link_.isOpen());
  ASSERT_TRUE(link_.write(frame(2, 0x91)));
  ASSERT_TRUE(sim_->takeLine("reply 2 26"));
  ASSERT_EQ(pumpUntilBytes(26), 26u);  // taken in by the adapter already
  ASSERT_TRUE(sim_->command("set 1 flags=overheat"));

  ASSERT_EQ(readStatus(), ComCode::Ok);
  EXPECT_EQ(reply_.RawOverHeat, kTrue);
  const std::string& rsv = traffic_.entries.at(1);
  ASSERT_NE(rsv.find("Rsv"), std::string::npos);
  const std::string bytes = rsv.substr(rsv.rfind('\t') + 1);
  EXPECT_EQ(bytes.substr(0, 9), "AA 01 91 ");
  EXPECT_EQ(bytes.size(), 26u * 3);
}

// While polling runs the port is Kelvora's; once polling stops nothing holds it.
TEST_F(RealStackTest, PortKeptOpenIsLetGoWhenPollingStops) {
  startLoads({"--load", "1"});
  stage(1);
  ASSERT_EQ(readStatus(), ComCode::Ok);
  QtSerialLink other(folder_.path());
  other.configure(kPort, "9600,n,8,1");
  EXPECT_FALSE(other.open());
  device_.releasePort();
  EXPECT_FALSE(link_.isOpen());
  EXPECT_TRUE(other.open());
  other.close();
  EXPECT_EQ(readStatus(), ComCode::Ok);
}

// A new port number reaches the next transaction although the old port was kept
// open; a port that is not there gives 1.
TEST_F(RealStackTest, NewPortTakesEffectAtTheNextTransaction) {
  startLoads({"--load", "1"});
  ASSERT_TRUE(QFile::link(folder_.filePath("gone"), folder_.filePath("COM15")));
  stage(1);
  ASSERT_EQ(readStatus(), ComCode::Ok);
  state_.Comm.ComPort = 15;
  device_.subCOM_PortConfig();
  EXPECT_FALSE(link_.isOpen());
  EXPECT_EQ(readStatus(), ComCode::PortFailed);
  state_.Comm.ComPort = kPort;
  device_.subCOM_PortConfig();
  EXPECT_EQ(readStatus(), ComCode::Ok);
}

// The line goes away between two transactions while the port is kept open: the
// next transaction fails and closes it, and every one after it gives 1 until the
// line is back.
TEST_F(RealStackTest, LineThatVanishesWhileThePortIsKeptOpen) {
  startLoads({"--load", "1"});
  stage(1);
  ASSERT_EQ(readStatus(), ComCode::Ok);
  ASSERT_TRUE(sim_->command("vanish"));
  EXPECT_NE(readStatus(), ComCode::Ok);
  EXPECT_FALSE(link_.isOpen());
  EXPECT_EQ(state_.PortBusy, kFalse);
  EXPECT_EQ(readStatus(), ComCode::PortFailed);

  ASSERT_TRUE(sim_->command("return"));
  EXPECT_EQ(readStatus(), ComCode::Ok);
}

// While COM16's link is gone the name stands for the machine's own ttyS15, which
// the transactions then use; once the link is back, the next one goes to it
// again, although the port was open on the fallback.
TEST_F(RealStackTest, PortNameIsResolvedAfreshAtEveryTransaction) {
  startLoads({"--load", "1,pc=1,on=1,cc=1"});
  test::LoadSimProcess fallback(devPath("ttyS15"), {"--load", "1,pc=1,on=1,cc=2"});
  ASSERT_TRUE(fallback.ready());
  stage(1);
  const auto amp = [this] { return reply_.RawAmp; };
  ASSERT_EQ(readStatus(), ComCode::Ok);
  EXPECT_EQ(amp(), 1000);

  ASSERT_TRUE(sim_->command("vanish"));
  ASSERT_EQ(readStatus(), ComCode::Ok);
  EXPECT_EQ(amp(), 2000);
  EXPECT_TRUE(link_.isOpen());

  ASSERT_TRUE(sim_->command("return"));
  ASSERT_TRUE(sim_->takeLine("ready "));
  ASSERT_EQ(readStatus(), ComCode::Ok);
  EXPECT_EQ(amp(), 1000);
}

TEST_F(RealStackTest, LineThatVanishesMidRunAndComesBack) {
  startLoads({"--load", "1,delay=300"});
  stage(1);
  // The line goes away while the transaction waits for the reply.
  QTimer::singleShot(50, [this] { ASSERT_TRUE(sim_->command("vanish")); });
  EXPECT_EQ(readStatus(), ComCode::NoReply);
  EXPECT_FALSE(link_.isOpen());
  EXPECT_EQ(state_.PortBusy, kFalse);

  EXPECT_EQ(readStatus(), ComCode::PortFailed);

  ASSERT_TRUE(sim_->command("return"));
  ASSERT_TRUE(sim_->command("delay 1 0"));
  EXPECT_EQ(readStatus(), ComCode::Ok);
}

}  // namespace
}  // namespace kelvora
