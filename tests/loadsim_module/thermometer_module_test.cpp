// The emulator's thermometer module read the way a program reads it: Qt Serial
// Bus's Modbus RTU client on the pseudo-terminal the emulator links.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QModbusDataUnit>
#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QSerialPort>
#include <QVariant>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "support/loadsim_process.h"
#include "support/qt_run_until.h"
#include "support/qt_scratch_folder.h"

namespace kelvora::test {
namespace {

constexpr int kModule = 7;

// Two loads (sensors 0 and 1) and the ambient (sensor 2), the module at address
// 7 and 19200 bit/s. The cells' heat barely settles over a test (heat-tau
// 1e9 s), so a rise set on a load reads as set.
class ThermometerModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString module = folder_.filePath(QStringLiteral("module"));
    sim_ = std::make_unique<LoadSimProcess>(
        folder_.filePath(QStringLiteral("loads")).toStdString(),
        std::vector<std::string>{"--load", "1,heat-tau=1000000000,rise=3.4", "--load", "2,heat-tau=1000000000",
                                 "--thermometer", module.toStdString() + ",addr=7,baud=19200,ambient=21.5"});
    ASSERT_TRUE(sim_->ready());
    ASSERT_TRUE(sim_->takeLine("thermometer "));
    client_.setConnectionParameter(QModbusDevice::SerialPortNameParameter, module);
    client_.setConnectionParameter(QModbusDevice::SerialBaudRateParameter, QSerialPort::Baud19200);
    client_.setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
    client_.setConnectionParameter(QModbusDevice::SerialParityParameter, QSerialPort::NoParity);
    client_.setConnectionParameter(QModbusDevice::SerialStopBitsParameter, QSerialPort::OneStop);
    client_.setTimeout(300);
    client_.setNumberOfRetries(0);
    ASSERT_TRUE(client_.connectDevice()) << client_.errorString().toStdString();
    ASSERT_TRUE(qtRunUntil([&] { return client_.state() == QModbusDevice::ConnectedState; }));
  }

  // The input registers from `start`, or nothing when the module gives no reply
  // (a timeout) or an error.
  std::optional<std::vector<std::uint16_t>> read(int start, int count, int address = kModule) {
    std::unique_ptr<QModbusReply> reply(client_.sendReadRequest(
        QModbusDataUnit(QModbusDataUnit::InputRegisters, start, static_cast<quint16>(count)), address));
    if (!reply) return std::nullopt;
    if (!qtRunUntil([&] { return reply->isFinished(); })) return std::nullopt;
    lastError_ = reply->error();
    if (reply->error() != QModbusDevice::NoError) return std::nullopt;
    const QList<quint16> values = reply->result().values();
    return std::vector<std::uint16_t>(values.begin(), values.end());
  }

  static double floatAt(const std::vector<std::uint16_t>& words, std::size_t sensor) {
    const std::uint32_t bits = (std::uint32_t{words[2 * sensor]} << 16) | words[2 * sensor + 1];
    return std::bit_cast<float>(bits);
  }

  QtScratchFolder folder_{"loadsim_module"};
  std::unique_ptr<LoadSimProcess> sim_;
  QModbusRtuSerialClient client_;
  QModbusDevice::Error lastError_ = QModbusDevice::NoError;
};

TEST_F(ThermometerModuleTest, ServesEachCellAndTheAmbientInTenthsAndAsFloats) {
  const auto tenths = read(0, 3);
  ASSERT_TRUE(tenths);
  EXPECT_EQ(*tenths, (std::vector<std::uint16_t>{249, 215, 215}));
  const auto floats = read(100, 6);
  ASSERT_TRUE(floats);
  EXPECT_NEAR(floatAt(*floats, 0), 24.9, 1e-4);
  EXPECT_NEAR(floatAt(*floats, 1), 21.5, 1e-4);
  EXPECT_NEAR(floatAt(*floats, 2), 21.5, 1e-4);
  // Below zero the int16 is negative; the cells start at the new ambient too.
  ASSERT_TRUE(sim_->command("thermometer ambient=-5.5"));
  const auto cold = read(1, 2);
  ASSERT_TRUE(cold);
  EXPECT_EQ(static_cast<std::int16_t>((*cold)[0]), -55);
  EXPECT_EQ(static_cast<std::int16_t>((*cold)[1]), -55);
}

// Drawn current heats the cell: with heat-tau 0 it stands at I^2 r Rth above
// the ambient from the loop's next turn, 10 A^2 x 0.05 ohm x 2 K/W = 10 K.
TEST_F(ThermometerModuleTest, ACellDrawingCurrentReadsItsRiseAboveTheAmbient) {
  ASSERT_TRUE(sim_->command("set 2 heat-tau=0,rth=2,cc=10,on=1"));
  std::optional<std::vector<std::uint16_t>> cell;
  EXPECT_TRUE(qtRunUntil([&] {
    cell = read(1, 1);
    return cell && cell->front() == 315;
  })) << (cell ? cell->front() : -1);
}

TEST_F(ThermometerModuleTest, AnOpenSensorReadsTheOpenCodeAndTheOthersTheirValues) {
  ASSERT_TRUE(sim_->command("thermometer open=1"));
  const auto tenths = read(0, 3);
  ASSERT_TRUE(tenths);
  EXPECT_EQ(*tenths, (std::vector<std::uint16_t>{249, 0x7FFF, 215}));
  const auto floats = read(102, 2);
  ASSERT_TRUE(floats);
  EXPECT_NEAR(floatAt(*floats, 0), 3276.7, 1e-3);
  ASSERT_TRUE(sim_->command("thermometer open=none"));
  EXPECT_EQ(read(1, 1), (std::vector<std::uint16_t>{215}));
}

TEST_F(ThermometerModuleTest, ASilentModuleTimesOutUntilItSpeaksAgain) {
  ASSERT_TRUE(sim_->command("thermometer silent=on"));
  EXPECT_FALSE(read(0, 1));
  EXPECT_EQ(lastError_, QModbusDevice::TimeoutError);
  ASSERT_TRUE(sim_->command("thermometer silent=off"));
  EXPECT_EQ(read(0, 1), (std::vector<std::uint16_t>{249}));
}

TEST_F(ThermometerModuleTest, AStuckSensorKeepsItsValueWhileTheOthersMove) {
  ASSERT_TRUE(sim_->command("thermometer stuck=0"));
  ASSERT_TRUE(sim_->command("set 1 rise=10"));
  ASSERT_TRUE(sim_->command("set 2 rise=2"));
  ASSERT_TRUE(sim_->command("thermometer ambient=30"));
  EXPECT_EQ(read(0, 3), (std::vector<std::uint16_t>{249, 320, 300}));
  const auto floats = read(100, 2);
  ASSERT_TRUE(floats);
  EXPECT_NEAR(floatAt(*floats, 0), 24.9, 1e-4);
  ASSERT_TRUE(sim_->command("thermometer stuck=none"));
  EXPECT_EQ(read(0, 1), (std::vector<std::uint16_t>{400}));
}

TEST_F(ThermometerModuleTest, AnswersOnlyItsOwnAddress) {
  EXPECT_FALSE(read(0, 1, 1));
  EXPECT_EQ(lastError_, QModbusDevice::TimeoutError);
  EXPECT_TRUE(read(0, 1));
}

TEST_F(ThermometerModuleTest, QuitsCleanlyRemovingBothLinks) {
  const QString module = folder_.filePath(QStringLiteral("module"));
  client_.disconnectDevice();
  EXPECT_EQ(sim_->stop(), 0);
  EXPECT_FALSE(QFileInfo(module).isSymLink());
  EXPECT_FALSE(QFileInfo(module + QStringLiteral(".module")).isSymLink());
  EXPECT_FALSE(QFileInfo(folder_.filePath(QStringLiteral("loads"))).isSymLink());
}

}  // namespace
}  // namespace kelvora::test
