#pragma once
#include <functional>
#include <optional>

#include "device/transactions.h"

namespace kelvora::test {

// Turns an event loop until the condition holds; false when it gave up.
using RunUntil = std::function<bool(const std::function<bool()>&)>;

// How a status read ended: its result (none when it never completed), and the
// reply the link handed on with it.
struct StatusReadEnd {
  std::optional<ComCode> code;
  DeviceReply reply;
};

// Starts a status read of the load at stage.StageAddress on `link` and turns the
// event loop with `runUntil` until the read completes.
inline StatusReadEnd completedStatusRead(DeviceLink& link, const RequestStage& stage, const RunUntil& runUntil) {
  StatusReadEnd end;
  link.setStatusReadDone([&end](ComCode code, const DeviceReply& reply) { end = StatusReadEnd{code, reply}; });
  link.fncCOM_StatusRead(stage);
  runUntil([&end] { return end.code.has_value(); });
  link.setStatusReadDone(nullptr);
  return end;
}

}  // namespace kelvora::test
