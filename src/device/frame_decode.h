#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/records.h"

namespace kelvora {

// The first whole status reply from `address` among the bytes received: a frame
// with the header, that address, the status command and a checksum that holds.
// Nothing else is a reply: a late answer of another load, a foreign frame, noise.
std::optional<std::span<const std::uint8_t>> findStatusReply(std::span<const std::uint8_t> bytes, std::uint8_t address);

// Decodes a status reply. Only bytes 3..24 are read; header, address, command and
// checksum are not checked. Bytes missing from a short block read as 0. A voltage
// of 2^31 mV or more, which RawVolt cannot hold, saturates at the largest 32-bit
// value. RawData follows RawMode 1..3 and keeps the RawData of `before`, the reply
// decoded last, for any other mode.
DeviceReply subFrame_StatusParse(std::span<const std::uint8_t> bytes, const DeviceReply& before);

// Bit i of value as a flag (true -1, false 0), i = 0..7.
std::array<Flag, 8> subStatusBit_Split(std::int16_t value);

// Converts a reply into engineering units in a channel's status.
void subStatus_Store(const DeviceReply& reply, DeviceStatus& status);

}  // namespace kelvora
