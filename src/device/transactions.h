#pragma once
#include <cstdint>
#include <span>

#include "core/clock.h"
#include "core/event_pump.h"
#include "core/load_tables.h"
#include "core/state.h"
#include "core/views.h"
#include "device/serial_link.h"

namespace kelvora {

// Results of the three transactions, as ComCode: kComOk, kComPortFailed (the port
// could not be opened, written or read), kComNoReply (no complete reply within 500 ms).

// The serial transactions with the loads. Each opens the port, sends one frame built
// from state.Stage, logs it to the traffic list and closes the port again; the status
// read also waits for the reply, pumping events, and decodes it into state.Reply.
// While one runs (PortBusy) another returns 0 at once and touches nothing.
class DeviceLink {
 public:
  DeviceLink(State& state, SerialLink& link, EventPump& pump, const Clock& clock, TrafficListView& traffic);

  std::int16_t fncCOM_StatusRead();
  std::int16_t fncCOM_SettingSend();
  std::int16_t fncCOM_ControlSend();

  // Applies ComPort and the BaudRate entry at BaudIndex (",n,8,1"). A BaudIndex
  // without an entry leaves the port unconfigured, so every transaction returns 1.
  // Called while a transaction holds the port open, it is applied when that closes.
  void subCOM_PortConfig();

  // Adds one block (header, line, blank) at the top of the traffic list; code 2 for
  // a frame sent, 3 for bytes received. A list of more than 999 entries is cleared first.
  void subCOM_Log(std::int16_t code, std::span<const std::uint8_t> bytes);

 private:
  using FrameBuilder = void (*)(State&);
  std::int16_t sendOnly(FrameBuilder build);
  // Opens the port and sends a freshly built frame; kComOk or kComPortFailed.
  std::int16_t openAndSend(FrameBuilder build);
  std::int16_t awaitReply();
  // Closes the port if open, applies a deferred configuration, clears PortBusy.
  std::int16_t finish(std::int16_t result);
  void applyPortConfig();

  State& state_;
  SerialLink& link_;
  EventPump& pump_;
  const Clock& clock_;
  TrafficListView& traffic_;
  bool configDeferred_ = false;
};

}  // namespace kelvora
