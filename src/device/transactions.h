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
#include "device/frame_layout.h"
#include "device/serial_link.h"

namespace kelvora {

// Results of the three transactions, as ComCode: Ok, PortFailed (the port could
// not be opened, written or read), NoReply (no complete reply within 500 ms).

// The serial transactions with the loads. Each sends one frame built from the
// values staged for it on the port and logs it to the traffic list. While one
// runs (PortBusy) another returns Ok at once and touches nothing.
//
// The status read waits for its reply without blocking anything: it sends the
// request and returns. The port's arrival of bytes and a deadline timer drive it
// from the one event loop; it completes when a valid reply from the asked address
// has come in (every block is logged as it is; the reply is decoded), or once
// more than 500 ms have passed on the steady clock, and hands its result and the
// reply decoded last to the StatusReadDone handler. Until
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
//   transaction opens it afresh and a port that went away gives PortFailed;
// - a new port or speed closes the port and is used from the next transaction;
// - releasePort closes the port once polling stops.
class DeviceLink {
 public:
  // The read's result, and the reply decoded last: the read's own reply when
  // the result is Ok, otherwise the one before it.
  using StatusReadDone = std::function<void(ComCode, const DeviceReply&)>;

  // replyDeadline: a timer of this link's own, which ends a wait for a reply.
  DeviceLink(State& state, SerialLink& link, Timer& replyDeadline, const Clock& clock, TrafficListView& traffic);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Where every status read's result goes (Ok, PortFailed, NoReply).
  void setStatusReadDone(StatusReadDone done) { readDone_ = std::move(done); }
  // Starts a status read of the load at stage.StageAddress. Its result reaches
  // the handler before this returns when the port is busy (Ok), cannot be opened
  // or written (PortFailed); otherwise later, from the event loop.
  void fncCOM_StatusRead(const RequestStage& stage);
  bool statusReadInFlight() const { return awaiting_; }
  ComCode fncCOM_SettingSend(const RequestStage& stage);
  ComCode fncCOM_ControlSend(const RequestStage& stage);

  // Applies ComPort and the BaudRate entry at BaudIndex (",n,8,1"). A BaudIndex
  // without an entry leaves the port unconfigured, so every transaction returns
  // PortFailed.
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
  using FrameBuilder = Frame (*)(const RequestStage&);
  ComCode sendOnly(FrameBuilder build, const RequestStage& stage);
  // Opens the port unless open, logs the frame, empties the receive queue and
  // sends it; Ok or PortFailed.
  ComCode openAndSend(const Frame& frame);
  // The port has new bytes: a complete reply ends the read.
  void onBytesArrived();
  void onDeadline();
  // Ends the read in flight with `result` and reports it.
  void completeRead(ComCode result);
  bool pastDeadline() const;
  // Closes the port after a port failure or a deferred release, applies a
  // deferred configuration, clears PortBusy.
  ComCode finish(ComCode result);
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
  // The reply decoded last; a decode keeps its RawData for a mode it does not know.
  DeviceReply reply_{};
  std::int64_t waitStartMs_ = 0;
  bool configDeferred_ = false;
  bool releaseDeferred_ = false;
};

}  // namespace kelvora
