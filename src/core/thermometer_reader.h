#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/sensor_decoding.h"
#include "core/temperature.h"
#include "core/thermometer_link.h"
#include "core/thermometer_sensor.h"
#include "core/timer.h"

namespace kelvora {

// Reads the thermometer module's sensors on a fixed cycle of its own timer,
// apart from the load poll: a tick sends its requests and returns at once, the
// replies come through the event loop. Sensors on neighbouring registers are
// asked for together, in blocks of at most kMaxRegistersPerRead. A tick that
// comes while replies of the last round are still out sends nothing, so a slow
// module never piles up requests. The latest reading of each sensor is kept,
// Silent until the module has answered for it.
class ThermometerReader {
 public:
  // The most registers one Modbus read may ask for.
  static constexpr int kMaxRegistersPerRead = 125;

  ThermometerReader(std::vector<ThermometerSensor> sensors, std::int32_t cycleMs, std::int64_t frozenAfterMs,
                    ThermometerLink& link, Timer& timer, const Clock& clock);
  ~ThermometerReader();
  ThermometerReader(const ThermometerReader&) = delete;
  ThermometerReader& operator=(const ThermometerReader&) = delete;

  const std::vector<ThermometerSensor>& sensors() const { return sensors_; }
  // The latest reading of each sensor, in the order of sensors().
  const std::vector<SensorReading>& readings() const { return readings_; }

 private:
  // One read request: its registers and the sensors (indices into sensors_) in it.
  struct Block {
    std::uint16_t first = 0;
    std::uint16_t count = 0;
    std::vector<std::size_t> sensors;
  };
  void readAll();
  void take(const Block& block, const std::optional<ThermometerLink::Words>& words);

  std::vector<ThermometerSensor> sensors_;
  std::vector<SensorDecoding> decodings_;
  std::vector<SensorReading> readings_;
  std::vector<Block> blocks_;
  ThermometerLink& link_;
  Timer& timer_;
  const Clock& clock_;
  int outstanding_ = 0;
  // Replies still out when the reader goes see this and do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvora
