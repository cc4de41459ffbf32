#pragma once
#include <cstddef>
#include <cstdint>

namespace kelvora {

// Hands `size` bytes to an open non-blocking device, waiting up to timeoutMs in
// all for room in its queue. False when the device fails or stays full.
//
// The serial link writes its frames this way on POSIX instead of through
// QSerialPort::write, which queues the block and switches the port's write
// notifier on and off for it: two more turns of the event loop for every frame.
bool writeToDevice(int fd, const std::uint8_t* data, std::size_t size, int timeoutMs);

}  // namespace kelvora
