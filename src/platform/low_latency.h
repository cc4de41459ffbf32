#pragma once

namespace kelvora {

// Asks the serial driver of an open port to hand received bytes over at once
// (ASYNC_LOW_LATENCY on Linux). USB serial adapters otherwise hold a short reply
// until their latency timer runs out, 16 ms on common ones. True when the driver
// took it or already ran that way; false where it has no such setting (a
// pseudo-terminal, other systems), which changes nothing else.
bool requestLowLatency(int fd);

}  // namespace kelvora
