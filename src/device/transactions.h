#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/clock.h"
#include "core/load_tables.h"
#include "core/state.h"
#include "core/timer.h"
#include "core/views.h"
#include "device/serial_link.h"

namespace kelvora {

// Results of the three transactions, as ComCode: kComOk, kComPortFailed (the port
// could not be opened, written or read), kComNoReply (no complete reply within 500 ms).

// The serial transactions with the loads. Each sends one frame built from
// state.Stage on the port and logs it to the traffic list. While one runs
// (PortBusy) another returns 0 at once and touches nothing.
//
// The status read waits for its reply without blocking anything: it sends the
// request and returns. The port's arrival of bytes and a deadline timer drive it
// from the one event loop; it completes when a valid reply from the asked address
// has come in (every block is logged as it is; the reply is decoded into
// state.Reply), or once more than 500 ms have passed
// on the steady clock, and hands its result to the StatusReadDone handler. Until
// then PortBusy stays set. Nothing runs an event loop of its own, so the operator's
// input, the timers and every box are served while a read is in flight.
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
// - releasePort closes the port once polling stops.
class DeviceLink {
 public:
  using StatusReadDone = std::function<void(std::int16_t)>;

  // replyDeadline: a timer of this link's own, which ends a wait for a reply.
  DeviceLink(State& state, SerialLink& link, Timer& replyDeadline, const Clock& clock, TrafficListView& traffic);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Where every status read's result goes (kComOk, kComPortFailed, kComNoReply).
  void setStatusReadDone(StatusReadDone done) { readDone_ = std::move(done); }
  // Starts a status read. Its result reaches the handler before this returns
  // when the port is busy (0), cannot be opened or written (1); otherwise later,
  // from the event loop.
  void fncCOM_StatusRead();
  bool statusReadInFlight() const { return awaiting_; }
  std::int16_t fncCOM_SettingSend();
  std::int16_t fncCOM_ControlSend();

  // Applies ComPort and the BaudRate entry at BaudIndex (",n,8,1"). A BaudIndex
  // without an entry leaves the port unconfigured, so every transaction returns 1.
  // An open port is closed first; called during a transaction, all this happens
  // when the transaction ends.
  void subCOM_PortConfig();

  // Closes the port kept open between transactions; called during a transaction,
  // when it ends.
  void releasePort();

  // Adds one block (header, line, blank) at the top of the traffic list; code 2 for
  // a frame sent, 3 for bytes received. A list of more than 999 entries is cleared first.
  void subCOM_Log(std::int16_t code, std::span<const std::uint8_t> bytes);

 private:
  using FrameBuilder = void (*)(State&);
  std::int16_t sendOnly(FrameBuilder build);
  // Opens the port unless open, empties its receive queue and sends a freshly
  // built frame; kComOk or kComPortFailed.
  std::int16_t openAndSend(FrameBuilder build);
  // The port has new bytes: a complete reply ends the read.
  void onBytesArrived();
  void onDeadline();
  // Ends the read in flight with `result` and reports it.
  void completeRead(std::int16_t result);
  bool pastDeadline() const;
  // Closes the port after a port failure or a deferred release, applies a
  // deferred configuration, clears PortBusy.
  std::int16_t finish(std::int16_t result);
  void applyPortConfig();
  void closePort();

  State& state_;
  SerialLink& link_;
  Timer& deadline_;
  const Clock& clock_;
  TrafficListView& traffic_;
  StatusReadDone readDone_;
  bool awaiting_ = false;
  std::uint8_t askedAddress_ = 0;
  std::vector<std::uint8_t> received_;  // every byte taken in the read in flight
  std::int64_t waitStartMs_ = 0;
  bool configDeferred_ = false;
  bool releaseDeferred_ = false;
};

}  // namespace kelvora
