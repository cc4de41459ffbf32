#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::loadsim {

// The emulated thermometer module's input registers: from kIntRegisters one a
// sensor, int16 in 0.1 degC; from kFloatRegisters two a sensor, float32 in degC
// with the high word first. An open sensor reads kOpenSensorCode (and its float
// form that code taken as 0.1 degC, 3276.7, out of any sensor's range).
inline constexpr std::uint16_t kIntRegisters = 0;
inline constexpr std::uint16_t kFloatRegisters = 100;
inline constexpr std::uint16_t kOpenSensorCode = 0x7FFF;

// How the module is set up and its faults; a sensor index of -1 is none.
struct ThermometerSettings {
  std::string linkPath;
  std::uint8_t address = 1;
  std::int32_t baud = 9600;  // 8N1
  double ambientCelsius = 25.0;
  bool silent = false;   // no reply to anything
  int openSensor = -1;   // reads the open-sensor code
  int stuckSensor = -1;  // keeps the value it had when it stuck
};

// Takes "LINK[,key=value...]" (keys addr, baud, ambient, silent, open, stuck).
bool parseThermometerSpec(const std::string& spec, ThermometerSettings& settings, std::string& error);
// Takes "key=value[,key=value...]" while running (ambient and the faults).
bool setThermometerKeys(ThermometerSettings& settings, std::string_view pairs, std::string& error);
std::string thermometerKeyHelp();

// The words of the int16 block and of the float32 block for the sensors'
// temperatures, with the open-sensor fault applied.
std::vector<std::uint16_t> intRegisterWords(const std::vector<double>& celsius, int openSensor);
std::vector<std::uint16_t> floatRegisterWords(const std::vector<double>& celsius, int openSensor);
// The whole input-register map from 0: the int16 block, zeros up to
// kFloatRegisters, then the float32 block.
std::vector<std::uint16_t> inputRegisterWords(const std::vector<double>& celsius, int openSensor);

// What the emulator's loop and the module's server share: the loop publishes the
// sensors' temperatures (the cells', then the ambient) and the commands' changes,
// the server reads them in its own thread when a request comes.
class ThermometerBoard {
 public:
  // `cells` sensors at the ambient, then the ambient's.
  ThermometerBoard(ThermometerSettings settings, std::size_t cells)
      : settings_(std::move(settings)), rises_(cells, 0.0) {}

  ThermometerSettings settings() const;
  bool setKeys(std::string_view pairs, std::string& error);
  // The cells' surface temperatures from their rises above the ambient.
  void publishRises(const std::vector<double>& riseKelvin);
  bool silent() const;
  // The temperatures a request reads, the stuck sensor's held.
  std::vector<double> readings() const;
  // inputRegisterWords of the readings with the open sensor, under one lock.
  std::vector<std::uint16_t> inputRegisters() const;

 private:
  // The cells' temperatures and the ambient as they are, and as a request
  // reads them; under the lock.
  std::vector<double> liveLocked() const;
  std::vector<double> readingsLocked() const;

  mutable std::mutex mutex_;
  ThermometerSettings settings_;
  std::vector<double> rises_;
  double stuckCelsius_ = 0;
};

}  // namespace kelvora::loadsim
