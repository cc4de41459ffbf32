#pragma once
#include <QModbusRtuSerialClient>
#include <QSerialPort>
#include <QString>

#include "core/thermometer_link.h"

namespace kelvora {

// How the module's own port is reached: its name ("COMn" as the load port is
// named, found as serialPortPath finds it, or a device path) and line.
struct ThermometerPort {
  QString name;
  QString programFolder;
  qint32 baudRate = 9600;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
  int address = 1;  // the module's Modbus address
  // How long a request waits for its reply, and how often it is sent again.
  int timeoutMs = 500;
  int retries = 1;
};

// The thermometer module over Modbus RTU with Qt Serial Bus, on a serial port
// of its own (never the loads' line). The port is opened at the first request
// and again at the one after it failed, so a module plugged in late or back is
// found. Every request's reply comes from the event loop.
class QtThermometerLink : public ThermometerLink {
 public:
  explicit QtThermometerLink(ThermometerPort port);
  ~QtThermometerLink() override;

  void readInputRegisters(std::uint16_t first, std::uint16_t count, Reply reply) override;

 private:
  bool connected();
  void failLater(Reply reply);

  ThermometerPort port_;
  QModbusRtuSerialClient client_;
};

// The device behind a thermometer port's name: serialPortPath for "COMn" (n
// from 1), else the name itself as a path.
QString thermometerPortPath(const QString& name, const QString& programFolder);

}  // namespace kelvora
