// Decodes arbitrary blocks of 26 bytes and more as status replies and stores them
// into a channel: nothing may crash, and every stored value must be the scaled raw
// value of the reply.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/state.h"
#include "device/frame_decode.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
bool near(double stored, std::int32_t raw, double divisor) {
  return std::fabs(stored - raw / divisor) <= 0.5 / divisor;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 27) return 0;
  kelvora::State state;
  const kelvora::Channel channel{data[0] % kelvora::kChannelCount};
  const std::span<const std::uint8_t> reply(data + 1, size - 1);
  const kelvora::DeviceReply r = kelvora::subFrame_StatusParse(reply, kelvora::DeviceReply{});
  kelvora::DeviceStatus& s = state.Status[channel];
  kelvora::subStatus_Store(r, s);
  check(r.RawVolt >= 0);
  check(near(s.pvVolt, r.RawVolt, 1000) && near(s.pvAmp, r.RawAmp, 1000) && near(s.pvWat, r.RawWat, 10));
  check(near(s.pvOhm, r.RawOhm, 100) && near(s.CCData, r.RawCCData, 1000) && near(s.CRData, r.RawCRData, 100));
  check(s.TestMode == r.RawMode);
  for (kelvora::Flag f : {s.PCControl, s.LoadOn, s.WrongVolt, s.OverHeat, s.OverVolt, s.OverPower})
    check(f == kelvora::kTrue || f == kelvora::kFalse);
  return 0;
}
