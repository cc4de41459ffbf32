/*
 * Checks readThermometerSettings by giving it real files in a scratch folder. Each table case
 * holds the text to write, the settings expected back and a word the problem must contain; one
 * parameterised body writes the text, reads the folder and compares. Many of the damaged cases add
 * one bad line to a text that reads well without it, so the rejection can be put down to that
 * line. A separate test covers a name that exists but is not a file.
 */
#include "files/thermometer_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

const std::string kHead = "Kelvora thermometer 1\nport=COM3\n";
// A sensor line with nothing but its place, so every other field must come from the defaults. It
// has to stay below kHead, because strings at namespace scope are initialised in the order they
// are defined.
const std::string kOneSensor = kHead + "sensor=T1\n";

// The braced return passes the values by position, so their order must match that of
// ThermometerSensor.
ThermometerSensor sensorAt(SensorPlace place, Channel channel, std::uint16_t reg, SensorWordKind kind, double scale,
                           double offset, std::optional<double> burnOut) {
  return {place, channel, reg, kind, scale, offset, burnOut};
}
const ThermometerSensor kDefaultSensor = sensorAt(SensorPlace::T1, kCh1, 0, SensorWordKind::Int16, 0.1, 0, {});

// Sets only the port and the sensors. The rest keeps the defaults of ThermometerSettings, so
// comparing with this also checks that keys absent from the file leave those defaults alone.
ThermometerSettings settingsWith(std::vector<ThermometerSensor> sensors) {
  ThermometerSettings s;
  s.port = "COM3";
  s.sensors = std::move(sensors);
  return s;
}

// A good file has settings and no problemNames, a damaged one the reverse, and an absent file has
// neither. An empty problemNames means that no problem may be reported at all.
struct ReadCase {
  const char* name;
  std::optional<std::string> text;              // nothing: no file
  std::optional<ThermometerSettings> settings;  // nothing: no thermometer
  std::string problemNames = {};                // what a damaged file's problem names
  // GoogleTest finds this by argument-dependent lookup and shows the case name instead of a dump
  // of the object's bytes.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

// The counterpart of the everyKeyCrLfComments text, with sensors in file order. Channel indexes
// start at 0, so CH3 is kChannels[2]. The burn-out word 0x8000 is read as signed: 32768 - 65536 =
// -32768.
ThermometerSettings everyKey() {
  ThermometerSettings s =
      settingsWith({sensorAt(SensorPlace::T2, kChannels[2], 4, SensorWordKind::Int16, 0.01, -1.5, -32768.0),
                    sensorAt(SensorPlace::Ambient, kChannels[3], 100, SensorWordKind::Float32Abcd, 1, 0, 9999.0),
                    sensorAt(SensorPlace::T5, kChannels[1], 102, SensorWordKind::Float32Cdab, 2, 0.25, {})});
  s.port = "/dev/ttyUSB1";
  s.baudRate = 19200;
  s.parity = SerialParity::Even;
  s.stopBits = 2;
  s.address = 247;
  s.cycleMs = 500;
  s.frozenAfterS = 60;
  return s;
}

class ThermometerSettingsRead : public ::testing::TestWithParam<ReadCase> {};

// No thermometer without the file; each key read; a damaged file gives no
// thermometer and a problem that names the file and the key at fault.
TEST_P(ThermometerSettingsRead, GivesTheSettingsOrNoneAndTheProblem) {
  const ReadCase& c = GetParam();
  const fs::path folder = freshTestFolder("files");
  // Binary mode keeps the CR LF and LF endings as the case wrote them. The temporary stream closes
  // at the end of this statement, so the text is on file before the read. An empty text still
  // creates a file, unlike no text.
  if (c.text) std::ofstream(folder / kThermometerSettingsName, std::ios::binary) << *c.text;
  const ThermometerSettingsReading reading = readThermometerSettings(folder);
  // Two empty optionals compare equal, so this one line also checks the cases that expect no
  // settings.
  EXPECT_EQ(reading.settings, c.settings);
  EXPECT_EQ(reading.problem.empty(), c.problemNames.empty()) << reading.problem;
  if (!c.problemNames.empty()) {
    EXPECT_NE(reading.problem.find(kThermometerSettingsName), std::string::npos);
    EXPECT_NE(reading.problem.find(c.problemNames), std::string::npos) << reading.problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ThermometerSettingsRead,
    ::testing::Values(
        ReadCase{"absent", std::nullopt, std::nullopt},
        ReadCase{"oneSensorDefaults", kOneSensor, settingsWith({kDefaultSensor})},
        ReadCase{"everyKeyCrLfComments",
                 "Kelvora thermometer 1\r\n# lab\r\n\r\nport=/dev/ttyUSB1\r\nbaud=19200\r\nparity=even\r\n"
                 "stopbits=2\r\naddress=247\r\ncycle_ms=500\r\nfrozen_after_s=60\r\n"
                 "sensor=T2 channel=CH3 register=4 kind=int16 scale=0.01 offset=-1.5 burnout=0x8000\r\n"
                 "sensor=ambient  channel=CH4 register=100 kind=float32-abcd burnout=9999\r\n"
                 "sensor=T5 channel=CH2 register=102 kind=float32-cdab scale=2 offset=0.25\r\n",
                 everyKey()},
        ReadCase{"float32ScaleDefaultsToOne", kHead + "sensor=T1 kind=float32-abcd\n",
                 settingsWith({sensorAt(SensorPlace::T1, kCh1, 0, SensorWordKind::Float32Abcd, 1, 0, {})})},
        ReadCase{"burnOutWordAsSigned", kHead + "sensor=T1 burnout=0x7FFF\n",
                 settingsWith({sensorAt(SensorPlace::T1, kCh1, 0, SensorWordKind::Int16, 0.1, 0, 32767.0)})},
        ReadCase{"adjacentRegisters", kHead + "sensor=T1 register=0 kind=float32-cdab\nsensor=T2 register=2\n",
                 settingsWith({sensorAt(SensorPlace::T1, kCh1, 0, SensorWordKind::Float32Cdab, 1, 0, {}),
                               sensorAt(SensorPlace::T2, kCh1, 2, SensorWordKind::Int16, 0.1, 0, {})})},
        ReadCase{"lastRegister", kHead + "sensor=T1 register=65535\n",
                 settingsWith({sensorAt(SensorPlace::T1, kCh1, 65535, SensorWordKind::Int16, 0.1, 0, {})})},
        ReadCase{"empty", "", std::nullopt, "1行目"},
        ReadCase{"otherVersion", "Kelvora thermometer 2\nport=COM3\nsensor=T1\n", std::nullopt, "1行目"},
        ReadCase{"noPort", "Kelvora thermometer 1\nsensor=T1\n", std::nullopt, "port"},
        ReadCase{"emptyPort", kOneSensor + "port=\n", std::nullopt, "port"},
        ReadCase{"noSensor", kHead, std::nullopt, "sensor"},
        ReadCase{"unknownKey", kOneSensor + "speed=9600\n", std::nullopt, "speed"},
        ReadCase{"lineWithoutEquals", kOneSensor + "baud 9600\n", std::nullopt, "="},
        ReadCase{"addressZero", kOneSensor + "address=0\n", std::nullopt, "address"},
        ReadCase{"addressBroadcastRange", kOneSensor + "address=248\n", std::nullopt, "address"},
        ReadCase{"baudNotANumber", kOneSensor + "baud=96OO\n", std::nullopt, "baud"},
        ReadCase{"threeStopBits", kOneSensor + "stopbits=3\n", std::nullopt, "stopbits"},
        ReadCase{"markParity", kOneSensor + "parity=mark\n", std::nullopt, "parity"},
        ReadCase{"cycleTooShort", kOneSensor + "cycle_ms=99\n", std::nullopt, "cycle_ms"},
        ReadCase{"frozenAfterZero", kOneSensor + "frozen_after_s=0\n", std::nullopt, "frozen_after_s"},
        ReadCase{"unknownPlace", kHead + "sensor=T6\n", std::nullopt, "sensor"},
        ReadCase{"noPlace", kHead + "sensor=\n", std::nullopt, "sensor"},
        ReadCase{"channelFive", kHead + "sensor=T1 channel=CH5\n", std::nullopt, "channel"},
        ReadCase{"registerTooHigh", kHead + "sensor=T1 register=65536\n", std::nullopt, "register"},
        ReadCase{"float32PastTheLastRegister", kHead + "sensor=T1 register=65535 kind=float32-abcd\n", std::nullopt,
                 "register"},
        ReadCase{"unknownKind", kHead + "sensor=T1 kind=uint16\n", std::nullopt, "kind"},
        ReadCase{"zeroScale", kHead + "sensor=T1 scale=0\n", std::nullopt, "scale"},
        ReadCase{"offsetNotANumber", kHead + "sensor=T1 offset=1,5\n", std::nullopt, "offset"},
        ReadCase{"burnOutWordTooLong", kHead + "sensor=T1 burnout=0x10000\n", std::nullopt, "burnout"},
        ReadCase{"unknownSensorField", kHead + "sensor=T1 gain=2\n", std::nullopt, "gain"},
        ReadCase{"overlappingRegisters", kHead + "sensor=T1 register=10 kind=float32-abcd\nsensor=T2 register=11\n",
                 std::nullopt, "register"},
        ReadCase{"sameRegisterTwice", kHead + "sensor=T1 register=3\nsensor=T2 register=3\n", std::nullopt,
                 "register"}),
    RowName());

// A file the program cannot read (here a folder of that name) is reported, and
// there is no thermometer.
TEST(ThermometerSettingsRead, AnUnreadableFileIsReported) {
  const fs::path folder = freshTestFolder("files");
  // The name exists, so this must not pass for the absent file, which gives no problem.
  fs::create_directory(folder / kThermometerSettingsName);
  const ThermometerSettingsReading reading = readThermometerSettings(folder);
  EXPECT_FALSE(reading.settings);
  EXPECT_FALSE(reading.problem.empty());
}

}  // namespace
}  // namespace kelvora::test
