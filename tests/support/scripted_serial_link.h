#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "device/serial_link.h"
#include "loadsim/load.h"
#include "support/virtual_time.h"

namespace kelvora::test {

// A serial port on virtual time. It records every configure call and every written
// block, can be told to fail opening or writing, and delivers reply bytes at virtual
// times (scheduled with VirtualTime::at, so the loop wakes for them). Bytes
// that arrive while the port is closed are lost, bytes that arrive on the open
// port are announced to the arrival handler; opening and discardInput leave the
// receive buffer empty, as on a real line. It opens only after a configure with a text of the form "<baud>,n,8,1".
class ScriptedSerialLink : public SerialLink {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Bytes that reach the port delayMs after the frame that caused them was written.
  struct Chunk {
    std::int64_t delayMs;
    Bytes bytes;
  };
  // Answers one written block; an empty list means silence.
  using Responder = std::function<std::vector<Chunk>(const Bytes& written)>;

  struct ConfigureCall {
    int port;
    std::string text;
  };

  explicit ScriptedSerialLink(VirtualTime& time) : time_(time) {}

  void configure(int portNumber, const std::string& settingsText) override;
  bool isOpen() const override { return open_; }
  bool open() override;
  void discardInput() override;
  void close() override;
  bool write(const Bytes& bytes) override;
  std::size_t bytesWaiting() override { return buffer_.size(); }
  Bytes readAll() override;
  void setArrivalHandler(std::function<void()> handler) override { arrived_ = std::move(handler); }

  void setResponder(Responder responder) { responder_ = std::move(responder); }
  // Bytes that reach the port at steady time atMs, whatever was written.
  void deliverAt(std::int64_t atMs, Bytes bytes);

  bool configured() const { return configured_; }

  bool failOpen = false;
  bool failWrite = false;
  // readAll hands over at most this many bytes (a port failing under the reader).
  std::size_t readLimit = SIZE_MAX;
  std::vector<ConfigureCall> configureCalls;
  // Every block written, in order; long runs can switch the record off.
  std::vector<Bytes> written;
  bool recordWritten = true;
  int opens = 0;
  int closes = 0;
  int discards = 0;

 private:
  VirtualTime& time_;
  Responder responder_;
  std::function<void()> arrived_;
  bool configured_ = false;
  bool open_ = false;
  Bytes buffer_;
};

// Loads on the line: the emulator's loads (loadsim::Load, with its faults)
// answering on virtual time. A status request (0x91) to a load's address gets
// the reply the load gives, kReplyMs and the load's faults.delayMs after it;
// settings (0x90) and control (0x92) frames are taken as the emulator takes them
// and get no answer. Frames to other addresses are ignored. A load's battery
// runs only when its test makes it: beforeReply runs before each reply, so a
// test or benchmark models the battery there; or runBatteriesOn runs every
// battery on the virtual clock.
class VirtualLoads {
 public:
  // From a request to its reply on the line, before any delay of the load's own.
  static constexpr std::int64_t kReplyMs = 20;

  // A load of the emulator and what the test counts of the frames it was sent.
  struct Load : loadsim::Load {
    std::function<void(Load&)> beforeReply;
    std::int64_t batteryRanUntilMs = 0;  // steady time, with runBatteriesOn
    int statusRequests = 0;
    int settingFrames = 0;
    int controlFrames = 0;
  };

  // The load at `address`, made with the emulator's defaults on first use.
  Load& load(int address);
  ScriptedSerialLink::Responder responder();

  // From now on every load's battery runs on `time`, as the emulator runs its
  // loads between frames: before a frame to a load is taken, the battery gives
  // what the load drew since its frame before (or since this call), so that a
  // new setpoint or a switch-off counts from the moment its frame arrives and a
  // rest recovers over the time it lasts. In between, a test reads the battery
  // as its last frame left it.
  void runBatteriesOn(const VirtualTime& time);

 private:
  std::vector<ScriptedSerialLink::Chunk> answer(const ScriptedSerialLink::Bytes& frame);
  std::map<int, Load> loads_;
  const VirtualTime* batteryClock_ = nullptr;
  std::mt19937 random_;  // the noise of a load told to answer with garbage
};

}  // namespace kelvora::test
