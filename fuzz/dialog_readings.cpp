// The settings dialog's readings and checks on arbitrary texts: the lenient
// reading is always finite, and every check writes a number inside its range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/numbers.h"
#include "core/setting_checks.h"
#include "core/setting_readings.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
void inRange(const std::string& text, double low, double high) {
  double v = 0;
  check(kelvora::parseDecimal(text, v));
  check(v >= low && v <= high);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(std::isfinite(kelvora::readLenient(text)));
  check(std::isfinite(kelvora::readStrictDecimal(text)));
  (void)kelvora::readStrictWhole(text);
  inRange(kelvora::maxAmpChecked(text), 0, kelvora::kMaxAmpLimit);
  inRange(kelvora::maxPowerChecked(text, 300), 0, 300);
  // The CC bound is the max-current box, which always holds a checked text.
  const std::string maxAmp = kelvora::maxAmpChecked(text);
  inRange(kelvora::ccSetpointChecked(text, maxAmp), 0, kelvora::readLenient(maxAmp));
  inRange(kelvora::crSetpointChecked(text), 0, kelvora::kCrSetpointLimit);
  inRange(kelvora::endVoltChecked(text), 0, kelvora::kEndVoltLimit);
  inRange(kelvora::sampleTimeChecked(text), 1, kelvora::kSampleTimeLimit);
  inRange(kelvora::comTimeChecked(text), 1, kelvora::kComTimeLimit);
  inRange(kelvora::addressChecked(text), 0, kelvora::kAddressLimit);
  inRange(kelvora::comPortChecked(text), 1, kelvora::kComPortLimit);
  const kelvora::PerChannel<std::string> boxes{std::string(text), std::string(text), "5", "254"};
  (void)kelvora::addressMadeUnique(boxes, kelvora::kCh1);
  return 0;
}
