// The thermometer's reader and its Qt Serial Bus link against a Modbus stack
// of another make: a pymodbus server (tests/platform/thermometer_module.py)
// as the module, on one end of a pseudo-terminal pair socat makes, the link on
// the other end as the program folder's COM5.
#include "platform/qt_thermometer_link.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/thermometer_reader.h"
#include "platform/qt_clock.h"
#include "platform/qt_timer.h"
#include "support/qt_run_until.h"
#include "support/scratch_folder.h"
#include "support/spawned_process.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;

// Debian's interpreter, for which python3-pymodbus is installed, before any
// other python3 on the path.
std::string python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

bool exitsWell(const std::vector<std::string>& argv) {
  test::SpawnedProcess p({argv, {}, true, {}});  // its output unread
  return p.started() && p.awaitExit(30000) == 0;
}

constexpr int kModuleAddress = 7;

ThermometerSensor sensorAt(std::uint16_t reg, SensorWordKind kind, std::optional<double> burnOut = std::nullopt) {
  ThermometerSensor s;
  s.reg = reg;
  s.kind = kind;
  s.scale = kind == SensorWordKind::Int16 ? 0.1 : 1;
  s.burnOutCode = burnOut;
  return s;
}

class ThermometerAgainstPymodbus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!exitsWell({python(), "-c", "import pymodbus.server, serial_asyncio"}) || !exitsWell({"socat", "-V"})) {
      if (!qEnvironmentVariableIsEmpty("CI"))
        FAIL() << "pymodbus or socat is missing (scripts/setup-deps installs them)";
      GTEST_SKIP() << "pymodbus or socat is missing: install them (scripts/setup-deps) to read a pymodbus module";
    }
    folder_ = test::freshTestFolder("platform");
    // socat logs to its standard output, so that the test learns when both ends stand.
    socat_ = std::make_unique<test::SpawnedProcess>(test::SpawnedProcess::Setup{
        {"socat", "-d", "-d", "-lf", "/dev/stdout", "pty,raw,echo=0,link=" + (folder_ / "module").string(),
         "pty,raw,echo=0,link=" + (folder_ / "COM5").string()},
        {},
        true,
        {}});
    for (std::optional<std::string> line = socat_->readLine(10000); line; line = socat_->readLine(10000))
      if (line->find("starting data transfer loop") != std::string::npos) return;
    FAIL() << "socat made no pseudo-terminal pair";
  }

  void startModule() {
    module_ = std::make_unique<test::SpawnedProcess>(
        test::SpawnedProcess::Setup{{python(), std::string(KELVORA_TEST_SOURCE_DIR) + "/platform/thermometer_module.py",
                                     (folder_ / "module").string(), std::to_string(kModuleAddress)},
                                    {},
                                    false,
                                    folder_ / "module.log"});
  }

  // Reads the sensors at the address until every one has had an answer or a
  // failure, and gives their readings.
  std::vector<SensorReading> readAt(int address, const std::vector<ThermometerSensor>& sensors) {
    ThermometerPort port;
    port.name = QStringLiteral("COM5");
    port.programFolder = QString::fromStdString(folder_.string());
    port.baudRate = 19200;
    port.address = address;
    QtThermometerLink link(port);
    QtTimer timer;
    QtClock clock;
    ThermometerReader reader(sensors, 200, 300'000, link, timer, clock);
    const auto allRead = [&] {
      for (const SensorReading& r : reader.readings())
        if (r.fault == SensorFault::Silent) return false;
      return true;
    };
    const auto allTried = [&] {
      for (const SensorReading& r : reader.readings())
        if (r.atSteadyMs == 0) return false;
      return true;
    };
    // The module may open its end after the first requests went: they fail and
    // the cycle asks again.
    EXPECT_TRUE(test::qtRunUntil(address == kModuleAddress ? std::function<bool()>(allRead) : allTried, 30000));
    return reader.readings();
  }

  fs::path folder_;
  std::unique_ptr<test::SpawnedProcess> socat_;
  std::unique_ptr<test::SpawnedProcess> module_;
};

// int16 in 0.1 °C, below zero too, the open-probe code and float32 in both
// word orders, each as pymodbus serves it.
TEST_F(ThermometerAgainstPymodbus, ReadsEachKindOfRegisterAndTheBurnOutCode) {
  startModule();
  const std::vector<SensorReading> readings =
      readAt(kModuleAddress, {sensorAt(0, SensorWordKind::Int16, 32767), sensorAt(1, SensorWordKind::Int16, 32767),
                              sensorAt(2, SensorWordKind::Int16, 32767), sensorAt(100, SensorWordKind::Float32Abcd),
                              sensorAt(102, SensorWordKind::Float32Cdab)});
  ASSERT_EQ(readings.size(), 5u);
  const SensorFault faults[] = {SensorFault::None, SensorFault::None, SensorFault::BurnOut, SensorFault::None,
                                SensorFault::None};
  const double celsius[] = {25.3, -10.0, 0, 25.5, -12.25};
  for (std::size_t i = 0; i < readings.size(); ++i) {
    EXPECT_EQ(readings[i].fault, faults[i]) << i;
    EXPECT_DOUBLE_EQ(readings[i].celsius, celsius[i]) << i;
  }
}

// A module that does not answer at the address asked gives Silent sensors,
// never a temperature.
TEST_F(ThermometerAgainstPymodbus, NoAnswerAtTheAddressIsSilent) {
  startModule();
  const std::vector<SensorReading> readings = readAt(kModuleAddress + 1, {sensorAt(0, SensorWordKind::Int16)});
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings[0].fault, SensorFault::Silent);
  EXPECT_EQ(readings[0].celsius, 0);
}

}  // namespace
}  // namespace kelvora
