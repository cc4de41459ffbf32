#pragma once
#include <QSerialPort>
#include <QString>
#include <optional>

#include "device/serial_link.h"
#include "platform/line_settings.h"

namespace kelvora {

// The serial port over QSerialPort. The device behind "COMn" is looked up at every
// open (serialPortPath), so a link that appears, moves or comes back is found at
// the next transaction. Opening asks the driver for low latency.
class QtSerialLink : public SerialLink {
 public:
  // programFolder: where a COMn file or link stands in for the port;
  // deviceFolder: where the machine's own ports are.
  explicit QtSerialLink(QString programFolder, QString deviceFolder = QStringLiteral("/dev"));
  ~QtSerialLink() override;

  void configure(int portNumber, const std::string& settingsText) override;
  bool isOpen() const override;
  bool open() override;
  void discardInput() override;
  void close() override;
  bool write(const std::vector<std::uint8_t>& bytes) override;
  std::size_t bytesWaiting() override;
  std::vector<std::uint8_t> readAll() override;
  void setArrivalHandler(std::function<void()> handler) override { arrived_ = std::move(handler); }

 private:
  void drainOutput();
  void closeFailedPort();

  QString programFolder_;
  QString deviceFolder_;
  QString openPath_;  // the device the open port was opened on
  int portNumber_ = 0;
  std::optional<LineSettings> settings_;
  QSerialPort port_;
  std::uint64_t openCount_ = 0;
  bool closePending_ = false;
  std::function<void()> arrived_;
};

}  // namespace kelvora
