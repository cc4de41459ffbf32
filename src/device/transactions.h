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

// The serial transactions with the loads. Each sends one frame built from
// state.Stage on the port and logs it to the traffic list; the status read also
// waits for the reply, pumping events, and decodes it into state.Reply. While one
// runs (PortBusy) another returns 0 at once and touches nothing.
//
// The port stays open from one transaction to the next while polling runs, since
// opening and closing a serial port costs several milliseconds (its lock file, the
// line settings put back on close). What a fresh open gave still holds:
// - every transaction starts with an empty receive queue, so nothing that arrived
//   between transactions or was left unread reaches it;
// - a port that failed (opening, writing or reading) is closed, and so is one
//   that hangs up or is unplugged (the serial link closes it), so the next
//   transaction opens it afresh and a port that went away gives 1;
// - a new port or speed closes the port and is used from the next transaction;
// - subCOM_PortRelease closes the port once polling stops.
class DeviceLink {
 public:
  DeviceLink(State& state, SerialLink& link, EventPump& pump, const Clock& clock, TrafficListView& traffic);

  std::int16_t fncCOM_StatusRead();
  std::int16_t fncCOM_SettingSend();
  std::int16_t fncCOM_ControlSend();

  // Applies ComPort and the BaudRate entry at BaudIndex (",n,8,1"). A BaudIndex
  // without an entry leaves the port unconfigured, so every transaction returns 1.
  // An open port is closed first; called during a transaction, all this happens
  // when the transaction ends.
  void subCOM_PortConfig();

  // Closes the port kept open between transactions; called during a transaction,
  // when it ends.
  void subCOM_PortRelease();

  // Adds one block (header, line, blank) at the top of the traffic list; code 2 for
  // a frame sent, 3 for bytes received. A list of more than 999 entries is cleared first.
  void subCOM_Log(std::int16_t code, std::span<const std::uint8_t> bytes);

 private:
  using FrameBuilder = void (*)(State&);
  std::int16_t sendOnly(FrameBuilder build);
  // Opens the port unless open, empties its receive queue and sends a freshly
  // built frame; kComOk or kComPortFailed.
  std::int16_t openAndSend(FrameBuilder build);
  std::int16_t awaitReply();
  // Closes the port after a port failure or a deferred release, applies a
  // deferred configuration, clears PortBusy.
  std::int16_t finish(std::int16_t result);
  void applyPortConfig();
  void closePort();

  State& state_;
  SerialLink& link_;
  EventPump& pump_;
  const Clock& clock_;
  TrafficListView& traffic_;
  bool configDeferred_ = false;
  bool releaseDeferred_ = false;
};

}  // namespace kelvora
