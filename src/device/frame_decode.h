#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "core/state.h"

namespace kelvora {

// The first whole status reply from `address` among the bytes received: a frame
// with the header, that address, the status command and a checksum that holds.
// Nothing else is a reply: a late answer of another load, a foreign frame, noise.
std::optional<std::span<const std::uint8_t>> findStatusReply(std::span<const std::uint8_t> bytes, std::uint8_t address);

// Decodes a status reply into state.Reply. Only bytes 3..24 are read; header,
// address, command and checksum are not checked. Bytes missing from a short block
// read as 0. A voltage of 2^31 mV or more, which RawVolt cannot hold, saturates at
// the largest 32-bit value. RawData follows RawMode 1..3 and keeps its value for
// any other mode.
void subFrame_StatusParse(State& state, std::span<const std::uint8_t> bytes);

// state.StatusBit[i] = bit i of value (true -1, false 0), i = 0..7.
void subStatusBit_Split(State& state, std::int16_t value);

// Converts state.Reply into engineering units in state.Status[ch].
void subStatus_Store(State& state, Channel ch);

}  // namespace kelvora
