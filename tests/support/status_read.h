#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "device/transactions.h"

namespace kelvora::test {

// Turns an event loop until the condition holds; false when it gave up.
using RunUntil = std::function<bool(const std::function<bool()>&)>;

// Starts a status read on `link` and turns the event loop with `runUntil` until
// the read completes: its result, or -1 when it never completed.
inline std::int16_t completedStatusRead(DeviceLink& link, const RunUntil& runUntil) {
  std::optional<std::int16_t> result;
  link.setStatusReadDone([&result](std::int16_t code) { result = code; });
  link.fncCOM_StatusRead();
  runUntil([&result] { return result.has_value(); });
  link.setStatusReadDone(nullptr);
  return result.value_or(-1);
}

}  // namespace kelvora::test
