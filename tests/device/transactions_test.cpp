#include "device/transactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "device/frame_build.h"
#include "device/traffic_text.h"
#include "loadsim/load_frame.h"
#include "support/case_names.h"
#include "support/com_code_print.h"
#include "support/fake_views.h"
#include "support/scripted_serial_link.h"
#include "support/status_read.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

using test::ScriptedSerialLink;
using test::VirtualTime;
using Bytes = ScriptedSerialLink::Bytes;
using Chunks = std::vector<ScriptedSerialLink::Chunk>;

constexpr int kAddress = 2;

// Japan time 12:23:02.062 at steady time 0.
class DeviceLinkTest : public ::testing::Test {
 protected:
  DeviceLinkTest() {
    state.Tables.fill();
    state.Comm.ComPort = 1;
    state.Comm.BaudIndex = 1;
    link.subCOM_PortConfig();
    stage.StageAddress = kAddress;
  }

  // A status read run to its end on virtual time; the reply it handed on is kept in `reply`.
  std::optional<ComCode> read() {
    const test::StatusReadEnd end = test::completedStatusRead(
        link, stage, [this](const std::function<bool()>& done) { return time.runUntilTrue(done); });
    reply = end.reply;
    return end.code;
  }

  // The three transactions, each run to its end.
  std::vector<std::function<std::optional<ComCode>()>> allTransactions() {
    return {[this] { return read(); }, [this] { return link.fncCOM_SettingSend(stage); },
            [this] { return link.fncCOM_ControlSend(stage); }};
  }

  // Every block written gets these chunks back.
  void answerWith(Chunks chunks) {
    serial.setResponder([chunks](const Bytes&) { return chunks; });
  }
  // Only status requests get these chunks back, as from a real load.
  void answerStatusWith(Chunks chunks) {
    serial.setResponder([chunks](const Bytes& frame) { return frame[2] == 0x91 ? chunks : Chunks{}; });
  }

  // The status reply of a load at `address`, as the emulator's codec writes it.
  Bytes statusReply(int address) const {
    const loadsim::Frame frame = loadsim::encodeStatusReply(static_cast<std::uint8_t>(address), reported);
    return Bytes(frame.begin(), frame.end());
  }

  // A reply of `size` bytes whose first 26 are the load's answer and the rest 0xEE.
  Bytes replyOfSize(std::size_t size) const {
    Bytes b = statusReply(kAddress);
    b.resize(size, 0xEE);
    return b;
  }

  // The line entry of the block `blocksFromTop` blocks down from the top.
  const std::string& line(std::size_t blocksFromTop) { return traffic.entries.at(blocksFromTop * 3 + 1); }

  // The port stays open for the next transaction unless it failed; then the
  // next transaction opens it afresh.
  void expectPortAfter(ComCode result) {
    const bool kept = result != ComCode::PortFailed;
    EXPECT_EQ(serial.isOpen(), kept) << result;
    EXPECT_EQ(serial.opens, serial.closes + (kept ? 1 : 0)) << result;
    EXPECT_EQ(state.PortBusy, kFalse);
  }

  VirtualTime time{VirtualTime::utcMs(2026, 12, 22, 3, 23, 2, 62)};
  State state;
  ScriptedSerialLink serial{time};
  test::FakeTrafficList traffic;
  std::unique_ptr<test::VirtualTimer> deadline = time.makeTimer();
  DeviceLink link{state, serial, *deadline, time, traffic};
  RequestStage stage;
  DeviceReply reply;  // handed on by the last read()
  // What the loads report: 123.456 V, a CR setpoint of 10.25 ohm.
  loadsim::StatusFields reported{.volt = 123456, .crData = 1025};
};

TEST_F(DeviceLinkTest, StatusRequestIsLoggedWithLocalTimeAndUtcMilliseconds) {
  link.fncCOM_StatusRead(stage);
  EXPECT_TRUE(link.statusReadInFlight());
  EXPECT_EQ(state.PortBusy, kTrue);
  ASSERT_EQ(traffic.count(), 3);
  EXPECT_EQ(traffic.entries[0],
            "Time\t\tcmd\t00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25");
  EXPECT_EQ(traffic.entries[1],
            "12:23:02.062\tSend\tAA 02 91 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 3D ");
  EXPECT_EQ(traffic.entries[2], "\r\n");
  ASSERT_EQ(serial.written.size(), 1u);
  const Frame request = subFrame_StatusMake(stage);
  EXPECT_EQ(serial.written[0], Bytes(request.begin(), request.end()));
}

struct ReplyCase {
  std::string name;
  std::vector<std::pair<std::int64_t, std::size_t>> chunks;  // delay, size
  ComCode result;
  std::int64_t endsAtMs;
  std::size_t rsvBytes;  // 0: no "Rsv" block
  friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class StatusReadTest : public DeviceLinkTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(StatusReadTest, WaitsForMoreThan25BytesForAtMost500Ms) {
  const ReplyCase& c = GetParam();
  const Bytes whole = replyOfSize(40);
  Chunks chunks;
  std::size_t from = 0;
  for (auto [delay, size] : c.chunks) {
    chunks.push_back({delay, Bytes(whole.begin() + from, whole.begin() + from + size)});
    from += size;
  }
  answerWith(chunks);

  EXPECT_EQ(read(), c.result);

  EXPECT_EQ(time.steadyMs(), c.endsAtMs);
  EXPECT_LE(time.turns(), static_cast<int>(c.chunks.size()) + 1);  // sleeps, never spins
  expectPortAfter(c.result);
  if (c.rsvBytes == 0) {
    EXPECT_EQ(traffic.count(), 3);
    EXPECT_EQ(reply.RawVolt, 0);  // nothing decoded
    return;
  }
  ASSERT_EQ(traffic.count(), 6);
  EXPECT_EQ(line(0), "12:23:02." + formatNumber(62 + c.endsAtMs, Pattern::Digits3) + "\tRsv\t" +
                         trafficByteText(Bytes(whole.begin(), whole.begin() + c.rsvBytes)));
  EXPECT_NE(line(1).find("\tSend\t"), std::string::npos);
  EXPECT_EQ(reply.RawVolt, 123456);
  EXPECT_EQ(reply.RawCRData, 1025);
}

INSTANTIATE_TEST_SUITE_P(Replies, StatusReadTest,
                         ::testing::Values(ReplyCase{"Exactly26Bytes", {{20, 26}}, ComCode::Ok, 20, 26},
                                           ReplyCase{
                                               "ThirtyBytesAllLoggedFirst26Decoded", {{20, 30}}, ComCode::Ok, 20, 30},
                                           ReplyCase{"InTwoParts", {{20, 25}, {300, 1}}, ComCode::Ok, 300, 26},
                                           ReplyCase{"CompleteAt500Ms", {{500, 26}}, ComCode::Ok, 500, 26},
                                           ReplyCase{"CompleteAt501MsIsTooLate", {{501, 26}}, ComCode::NoReply, 501, 0},
                                           ReplyCase{"Only25Bytes", {{20, 25}}, ComCode::NoReply, 501, 0},
                                           ReplyCase{"NoReply", {}, ComCode::NoReply, 501, 0}),
                         test::RowName());

TEST(DeviceLinkClock, WaitAcrossAFullHourEndsAfter500Ms) {
  VirtualTime time{VirtualTime::utcMs(2026, 12, 22, 12, 59, 59, 800)};
  State state;
  state.Tables.fill();
  state.Comm.ComPort = 1;
  test::ScriptedSerialLink serial{time};
  test::FakeTrafficList traffic;
  auto deadline = time.makeTimer();
  DeviceLink link{state, serial, *deadline, time, traffic};
  link.subCOM_PortConfig();
  EXPECT_EQ(test::completedStatusRead(link, RequestStage{},
                                      [&](const std::function<bool()>& done) { return time.runUntilTrue(done); })
                .code,
            ComCode::NoReply);
  EXPECT_EQ(time.steadyMs(), 501);
}

// A timer on a clock of its own that comes `earlyMs` before its interval is up,
// as a system timer may.
class EarlyTimer : public Timer {
 public:
  EarlyTimer(VirtualTime& time, std::int32_t earlyMs) : inner_(time.makeTimer()), earlyMs_(earlyMs) {}
  void setInterval(std::int32_t ms) override {
    interval_ = ms;
    inner_->setInterval(std::max(1, ms - earlyMs_));
  }
  std::int32_t interval() const override { return interval_; }
  void setEnabled(bool on) override { inner_->setEnabled(on); }
  bool enabled() const override { return inner_->enabled(); }
  void setHandler(std::function<void()> handler) override { inner_->setHandler(std::move(handler)); }
  void holdTick() override { inner_->holdTick(); }
  void releaseTick() override { inner_->releaseTick(); }

 private:
  std::unique_ptr<test::VirtualTimer> inner_;
  std::int32_t earlyMs_;
  std::int32_t interval_ = 0;
};

// The reply deadline's timer comes 30 ms early: the read still waits its full
// 500 ms, taking a reply that comes in the rest of it.
TEST(DeviceLinkEarlyDeadline, TheReadWaitsForTheRestOfItsTime) {
  struct Case {
    std::optional<std::int64_t> replyAtMs;
    ComCode result;
    std::int64_t endsAtMs;
  };
  for (const Case& c : {Case{490, ComCode::Ok, 490}, Case{std::nullopt, ComCode::NoReply, 501}}) {
    VirtualTime time{VirtualTime::utcMs(2026, 12, 22, 3, 23, 2, 62)};
    State state;
    state.Tables.fill();
    state.Comm.ComPort = 1;
    RequestStage stage;
    stage.StageAddress = kAddress;
    ScriptedSerialLink serial{time};
    test::FakeTrafficList traffic;
    EarlyTimer deadline(time, 30);
    DeviceLink link{state, serial, deadline, time, traffic};
    link.subCOM_PortConfig();
    const loadsim::Frame reply = loadsim::encodeStatusReply(kAddress, loadsim::StatusFields{});
    serial.setResponder([&](const Bytes&) {
      return c.replyAtMs ? Chunks{{*c.replyAtMs, Bytes(reply.begin(), reply.end())}} : Chunks{};
    });
    EXPECT_EQ(test::completedStatusRead(link, stage,
                                        [&](const std::function<bool()>& done) { return time.runUntilTrue(done); })
                  .code,
              c.result);
    EXPECT_EQ(time.steadyMs(), c.endsAtMs);
  }
}

// A handler that holds the event loop up while the read waits: a reply seen
// only after more than 500 ms is no reply, although it came in time.
TEST_F(DeviceLinkTest, EventLoopHeldUpDuringTheWait) {
  struct Case {
    std::int64_t heldMs;
    ComCode result;
  };
  for (const Case& c : {Case{400, ComCode::Ok}, Case{460, ComCode::NoReply}}) {
    answerWith({{100, replyOfSize(26)}});
    const std::int64_t start = time.steadyMs();
    time.at(start + 50, [&] { time.spend(c.heldMs); });
    EXPECT_EQ(read(), c.result) << c.heldMs;
    EXPECT_EQ(time.steadyMs() - start, 50 + c.heldMs);
    expectPortAfter(c.result);
  }
  EXPECT_EQ(traffic.count(), 9);  // Send, Rsv, Send
}

// What comes before the asked load's reply (another load's late frame, noise) is
// logged as it came and passed over, also when the reply's head came in with it.
TEST_F(DeviceLinkTest, ReplyIsTakenOnlyFromTheAskedAddressWhateverCameBefore) {
  Bytes other = statusReply(kAddress + 1);
  other[3] = 0x77;
  const Bytes own = replyOfSize(26);
  Bytes otherAndOwnHead = other;
  otherAndOwnHead.insert(otherAndOwnHead.end(), own.begin(), own.begin() + 4);
  struct Case {
    const char* name;
    Chunks chunks;
    ComCode result;
    std::int64_t endsAtMs;
    int rsvBlocks;
  };
  const Case cases[] = {
      {"OtherThenOwn", {{20, other}, {40, own}}, ComCode::Ok, 40, 2},
      {"OwnHeadWithTheOther", {{20, otherAndOwnHead}, {40, Bytes(own.begin() + 4, own.end())}}, ComCode::Ok, 40, 2},
      {"OtherOnly", {{20, other}}, ComCode::NoReply, 501, 1},
  };
  for (const Case& c : cases) {
    traffic.clear();
    answerWith(c.chunks);
    const std::int64_t start = time.steadyMs();
    EXPECT_EQ(read(), c.result) << c.name;
    EXPECT_EQ(time.steadyMs() - start, c.endsAtMs) << c.name;
    int rsv = 0;
    for (const std::string& entry : traffic.entries) rsv += entry.find("\tRsv\t") != std::string::npos ? 1 : 0;
    EXPECT_EQ(rsv, c.rsvBlocks) << c.name;
    // The other load's frame, whose current differs, is never decoded: a read
    // that finds no reply hands on the reply taken before.
    EXPECT_EQ(reply.RawAmp, reported.amp) << c.name;
    time.runFor(600);  // the stale bytes of the case go by
  }
}

TEST_F(DeviceLinkTest, SendOnlyLogsOneBlockAndReadsNothing) {
  struct Case {
    ComCode (DeviceLink::*send)(const RequestStage&);
    std::uint8_t command;
  };
  for (const Case& c : {Case{&DeviceLink::fncCOM_SettingSend, 0x90}, Case{&DeviceLink::fncCOM_ControlSend, 0x92}}) {
    traffic.clear();
    serial.written.clear();
    answerWith({{0, replyOfSize(26)}});
    EXPECT_EQ((link.*c.send)(stage), ComCode::Ok);
    ASSERT_EQ(serial.written.size(), 1u);
    EXPECT_EQ(serial.written[0][2], c.command);
    EXPECT_EQ(traffic.count(), 3);
    EXPECT_EQ(time.steadyMs(), 0);
    expectPortAfter(ComCode::Ok);
  }
}

TEST_F(DeviceLinkTest, OpenFailureReturnsOneAndLogsNothing) {
  serial.failOpen = true;
  for (const auto& t : allTransactions()) {
    EXPECT_EQ(t(), ComCode::PortFailed);
    EXPECT_EQ(state.PortBusy, kFalse);
  }
  EXPECT_EQ(traffic.count(), 0);
  EXPECT_TRUE(serial.written.empty());
  EXPECT_EQ(time.steadyMs(), 0);
}

TEST_F(DeviceLinkTest, WriteFailureReturnsOneAndReleasesThePort) {
  serial.failWrite = true;
  answerWith({{20, replyOfSize(26)}});
  for (const auto& t : allTransactions()) {
    EXPECT_EQ(t(), ComCode::PortFailed);
    expectPortAfter(ComCode::PortFailed);
  }
  EXPECT_EQ(traffic.count(), 9);  // each frame is logged before it is written
  EXPECT_EQ(time.steadyMs(), 0);
}

TEST_F(DeviceLinkTest, ReadYieldingLessThanAnnouncedReturnsOne) {
  serial.readLimit = 10;
  answerWith({{20, replyOfSize(26)}});
  EXPECT_EQ(read(), ComCode::PortFailed);
  EXPECT_EQ(reply.RawVolt, 0);  // nothing decoded
  expectPortAfter(ComCode::PortFailed);
}

TEST_F(DeviceLinkTest, PortBusyReturnsZeroAndTouchesNothing) {
  state.PortBusy = kTrue;
  for (const auto& t : allTransactions()) EXPECT_EQ(t(), ComCode::Ok);
  EXPECT_EQ(serial.opens, 0);
  EXPECT_EQ(traffic.count(), 0);
  EXPECT_EQ(state.PortBusy, kTrue);
}

TEST_F(DeviceLinkTest, VoltageBeyond32BitsSaturatesAndStillReleasesThePort) {
  Bytes bytes = replyOfSize(26);
  bytes[8] = 0x80;
  bytes[25] = static_cast<std::uint8_t>(fncFrame_CheckSum(bytes));
  answerWith({{20, bytes}});
  EXPECT_EQ(read(), ComCode::Ok);
  EXPECT_EQ(reply.RawVolt, std::numeric_limits<std::int32_t>::max());
  expectPortAfter(ComCode::Ok);
}

TEST_F(DeviceLinkTest, BytesThatArrivedBeforeTheTransactionAreNotRead) {
  serial.open();
  serial.deliverAt(0, Bytes(20, 0x11));
  time.runFor(1);
  serial.close();
  answerWith({{20, replyOfSize(26)}});
  EXPECT_EQ(read(), ComCode::Ok);
  EXPECT_EQ(line(0).substr(line(0).find("Rsv")), "Rsv\t" + trafficByteText(replyOfSize(26)));
}

// The port stays open after a good read. A whole stale reply that comes in before
// the next transaction would pass for its answer if it were still waiting.
TEST_F(DeviceLinkTest, BytesThatArrivedOnThePortKeptOpenAreNotRead) {
  answerWith({{20, replyOfSize(26)}});
  ASSERT_EQ(read(), ComCode::Ok);
  ASSERT_TRUE(serial.isOpen());
  Bytes stale = replyOfSize(26);
  stale[3] = 0x77;
  serial.deliverAt(time.steadyMs() + 5, stale);
  serial.deliverAt(time.steadyMs() + 6, Bytes(3, 0x11));
  time.runFor(10);

  answerWith({{20, replyOfSize(26)}});
  const std::int64_t start = time.steadyMs();
  EXPECT_EQ(read(), ComCode::Ok);
  EXPECT_EQ(time.steadyMs() - start, 20);
  EXPECT_EQ(line(0).substr(line(0).find("Rsv")), "Rsv\t" + trafficByteText(replyOfSize(26)));
  EXPECT_EQ(serial.opens, 1);
}

// Closing the port kept open between transactions: a new port or speed, and the
// end of polling. Asked during a transaction, both wait for its end.
TEST_F(DeviceLinkTest, NewLineSettingsAndTheEndOfPollingCloseThePortKeptOpen) {
  struct Case {
    const char* name;
    void (DeviceLink::*call)();
    std::size_t configureCalls;  // after the one in the fixture
  };
  for (const Case& c :
       {Case{"config", &DeviceLink::subCOM_PortConfig, 1}, Case{"release", &DeviceLink::releasePort, 0}}) {
    for (const bool duringWait : {false, true}) {
      const std::size_t callsBefore = serial.configureCalls.size();
      const int closesBefore = serial.closes;
      answerStatusWith({{200, replyOfSize(26)}});
      ASSERT_EQ(read(), ComCode::Ok);
      ASSERT_TRUE(serial.isOpen());
      bool openAfterCall = false;
      const auto call = [&] {
        (link.*c.call)();
        openAfterCall = serial.isOpen();
      };
      if (duringWait) {
        time.at(time.steadyMs() + 100, call);
        EXPECT_EQ(read(), ComCode::Ok) << c.name;
        EXPECT_TRUE(openAfterCall) << c.name;  // the transaction still holds it
      } else {
        call();
        EXPECT_FALSE(openAfterCall) << c.name;
      }
      EXPECT_FALSE(serial.isOpen()) << c.name << " " << duringWait;
      EXPECT_EQ(serial.closes, closesBefore + 1) << c.name << " " << duringWait;
      EXPECT_EQ(serial.configureCalls.size(), callsBefore + c.configureCalls) << c.name << " " << duringWait;
      // The next transaction opens the port afresh, and only the next one.
      const int opensBefore = serial.opens;
      EXPECT_EQ(read(), ComCode::Ok);
      EXPECT_EQ(link.fncCOM_ControlSend(stage), ComCode::Ok);
      EXPECT_EQ(serial.opens, opensBefore + 1) << c.name << " " << duringWait;
      EXPECT_TRUE(serial.isOpen());
    }
  }
}

TEST_F(DeviceLinkTest, PortConfigSetsPortAndLineSettingsText) {
  struct Case {
    std::int16_t baudIndex;
    std::string text;
  };
  for (const Case& c : {Case{0, "4800,n,8,1"}, Case{1, "9600,n,8,1"}, Case{2, "19200,n,8,1"}, Case{3, "38400,n,8,1"}}) {
    state.Comm.ComPort = 5;
    state.Comm.BaudIndex = c.baudIndex;
    link.subCOM_PortConfig();
    EXPECT_EQ(serial.configureCalls.back().port, 5);
    EXPECT_EQ(serial.configureCalls.back().text, c.text);
    EXPECT_FALSE(serial.isOpen());
  }
}

TEST_F(DeviceLinkTest, BaudIndexWithoutEntryLeavesThePortUnusable) {
  answerWith({{20, replyOfSize(26)}});
  for (std::int16_t index : {std::int16_t{-1}, std::int16_t{4}}) {
    state.Comm.BaudIndex = index;
    link.subCOM_PortConfig();
    EXPECT_EQ(serial.configureCalls.back().text, "") << index;
    for (const auto& t : allTransactions()) EXPECT_EQ(t(), ComCode::PortFailed);
    EXPECT_EQ(state.PortBusy, kFalse);
  }
  EXPECT_EQ(traffic.count(), 0);
}

TEST_F(DeviceLinkTest, PortConfigDuringATransactionIsAppliedWhenThePortCloses) {
  answerWith({{200, replyOfSize(26)}});
  std::size_t callsWhileOpen = 0;
  time.at(100, [&] {
    state.Comm.ComPort = 3;
    state.Comm.BaudIndex = 3;
    link.subCOM_PortConfig();
    callsWhileOpen = serial.configureCalls.size();
  });
  EXPECT_EQ(read(), ComCode::Ok);
  EXPECT_EQ(callsWhileOpen, 1u);
  ASSERT_EQ(serial.configureCalls.size(), 2u);
  EXPECT_EQ(serial.configureCalls[1].port, 3);
  EXPECT_EQ(serial.configureCalls[1].text, "38400,n,8,1");
  EXPECT_FALSE(serial.isOpen());
  // Applied once only.
  EXPECT_EQ(link.fncCOM_ControlSend(stage), ComCode::Ok);
  EXPECT_EQ(serial.configureCalls.size(), 2u);
}

TEST_F(DeviceLinkTest, TrafficListIsClearedOnceItHoldsMoreThan999Entries) {
  const Bytes frame(26, 0);
  for (int block = 1; block <= 333; ++block) link.subCOM_Log(kTrafficSent, frame);
  EXPECT_EQ(traffic.count(), 999);
  link.subCOM_Log(kTrafficSent, frame);  // the 334th
  EXPECT_EQ(traffic.count(), 1002);
  link.subCOM_Log(kTrafficReceived, frame);  // the 335th clears first
  EXPECT_EQ(traffic.count(), 3);
  EXPECT_NE(line(0).find("\tRsv\t"), std::string::npos);
}

TEST(TrafficText, EveryByteAsTwoUppercaseHexDigitsAndASpace) {
  Bytes all;
  for (int b = 0; b <= 0x0F; ++b) all.push_back(static_cast<std::uint8_t>(b));
  all.push_back(0xAB);
  all.push_back(0xFF);
  EXPECT_EQ(trafficByteText(all), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F AB FF ");
  EXPECT_EQ(trafficByteText(Bytes{}), "");
}

TEST(TrafficText, LineWithTwoDigitTimeAndThreeDigitMilliseconds) {
  TimeRecord local;
  local.hour = 7;
  local.minute = 5;
  local.second = 9;
  EXPECT_EQ(trafficLine(local, 4, kTrafficReceived, Bytes{0x0F}), "07:05:09.004\tRsv\t0F ");
  EXPECT_EQ(trafficLine(local, 999, kTrafficSent, Bytes{}), "07:05:09.999\tSend\t");
}

}  // namespace
}  // namespace kelvora
