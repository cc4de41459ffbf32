#pragma once
#include <QThread>
#include <string>

#include "loadsim/pty_link.h"
#include "loadsim/thermometer.h"

class QModbusRtuSerialServer;
class QSocketNotifier;

namespace kelvora::loadsim {

// The thermometer module: Qt Serial Bus's Modbus RTU server, in a thread of its
// own beside the emulator's loop, serving the board's temperatures. The server
// needs a serial device to open and so does the program reading it, so there are
// two pseudo-terminals: the program's linked at the settings' path, the server's
// beside it at the path with ".module" added, and this relays the bytes between
// their masters. A silent module's relay drops them both ways.
class ModbusThermometer {
 public:
  explicit ModbusThermometer(ThermometerBoard& board);
  ~ModbusThermometer();
  ModbusThermometer(const ModbusThermometer&) = delete;
  ModbusThermometer& operator=(const ModbusThermometer&) = delete;

  // Opens both lines and connects the server; false with a message on failure.
  bool start(std::string& error);

 private:
  void relay(int fromFd, int toFd);
  void stop();

  ThermometerBoard& board_;
  PtyLink programSide_;
  PtyLink serverSide_;
  QThread thread_;
  QObject context_;                           // in thread_: what the calls into it run on
  QModbusRtuSerialServer* server_ = nullptr;  // these live in thread_
  QSocketNotifier* fromProgram_ = nullptr;
  QSocketNotifier* fromServer_ = nullptr;
};

}  // namespace kelvora::loadsim
