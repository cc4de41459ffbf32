#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/serial_link.h"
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

// Loads on the line, answering as the real ones do: a status request (0x91) to their
// address gets a 26-byte reply after replyDelayMs; settings (0x90) and control
// (0x92) frames change their state and get no answer. Each load's state is plain and
// settable, so a test or benchmark can model a battery by changing voltMv in
// beforeReply. Frames to other addresses are ignored.
class VirtualLoads {
 public:
  struct Load {
    std::int32_t voltMv = 12000;
    std::int32_t ampMa = 0;
    std::int32_t wattDeciW = 0;
    std::int32_t ohmCenti = 0;
    std::int32_t maxAmpMa = 0;
    std::int32_t maxPowerDeciW = 0;
    std::uint8_t mode = 1;
    std::int32_t ccMa = 0;
    std::int32_t cpDeciW = 0;
    std::int32_t crCenti = 0;
    bool pc = false;
    bool loadOn = false;
    std::uint8_t alarmBits = 0;  // bits 2..5 of the status byte
    bool silent = false;         // answers nothing
    bool ignoreFrames = false;   // takes neither settings nor control
    std::int64_t replyDelayMs = 20;
    std::function<void(Load&)> beforeReply;
    int statusRequests = 0;
    int settingFrames = 0;
    int controlFrames = 0;
  };

  // The load at `address`, made with the defaults on first use.
  Load& load(int address) { return loads_[address]; }
  ScriptedSerialLink::Responder responder();

  // The 26-byte reply a load at `address` gives for its state.
  static ScriptedSerialLink::Bytes statusReply(int address, const Load& load);

 private:
  std::vector<ScriptedSerialLink::Chunk> answer(const ScriptedSerialLink::Bytes& frame);
  std::map<int, Load> loads_;
};

}  // namespace kelvora::test
