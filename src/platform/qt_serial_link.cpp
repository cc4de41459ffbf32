#include "platform/qt_serial_link.h"

#include <utility>

#include "platform/port_path.h"

#ifdef Q_OS_UNIX
#include <termios.h>

#include "platform/device_write.h"
#include "platform/low_latency.h"
#endif

namespace kelvora {
namespace {

// Upper bound for handing a written block to the operating system. A 26-byte
// frame takes 55 ms at 4800 baud; a port that takes longer than this is stuck.
constexpr int kWriteTimeoutMs = 1000;

bool isLineFailure(QSerialPort::SerialPortError error) {
  return error == QSerialPort::ReadError || error == QSerialPort::WriteError || error == QSerialPort::ResourceError;
}

}  // namespace

QtSerialLink::QtSerialLink(QString programFolder, QString deviceFolder)
    : programFolder_(std::move(programFolder)), deviceFolder_(std::move(deviceFolder)) {
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError error) {
    if (isLineFailure(error)) closeFailedPort();
  });
  QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
    if (arrived_) arrived_();
  });
}

// A device that hung up or was unplugged reports read and write errors on every
// turn of the event loop, so a wait would spin instead of sleeping. The port is
// closed from the loop, outside QSerialPort's own notifier call; an open that
// came in between is left alone.
void QtSerialLink::closeFailedPort() {
  if (closePending_) return;
  closePending_ = true;
  const std::uint64_t failedOpen = openCount_;
  QMetaObject::invokeMethod(
      &port_,
      [this, failedOpen] {
        closePending_ = false;
        if (failedOpen == openCount_ && port_.isOpen()) port_.close();
      },
      Qt::QueuedConnection);
}

QtSerialLink::~QtSerialLink() { close(); }

void QtSerialLink::configure(int portNumber, const std::string& settingsText) {
  portNumber_ = portNumber;
  settings_ = parseLineSettings(settingsText);
}

bool QtSerialLink::isOpen() const { return port_.isOpen(); }

bool QtSerialLink::open() {
  if (!settings_) return false;
  const QString path = serialPortPath(portNumber_, programFolder_, deviceFolder_);
  if (port_.isOpen()) {
    if (path == openPath_) return true;
    close();
  }
  if (path.isEmpty()) return false;
  port_.setPortName(path);
  port_.setBaudRate(settings_->baudRate);
  port_.setParity(settings_->parity);
  port_.setDataBits(settings_->dataBits);
  port_.setStopBits(settings_->stopBits);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!port_.open(QIODevice::ReadWrite)) return false;
  openPath_ = path;
  ++openCount_;
  // Pseudo-terminals have no RTS line and refuse this; the port works without it.
  port_.setRequestToSend(true);
#ifdef Q_OS_UNIX
  requestLowLatency(static_cast<int>(port_.handle()));
#endif
  // A late reply or line noise that arrived while the port was closed stays in the
  // driver's queue; none of it may reach this transaction.
  discardInput();
  return true;
}

void QtSerialLink::discardInput() {
  if (!port_.isOpen()) return;
  // The driver's queue and what QSerialPort already took from it.
  port_.clear(QSerialPort::Input);
  port_.readAll();
}

void QtSerialLink::drainOutput() {
  if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(kWriteTimeoutMs);
#ifdef Q_OS_UNIX
  // Bytes handed to the driver may still be in the UART's queue, and closing
  // puts back the line settings found at open, which would garble them.
  ::tcdrain(port_.handle());
#endif
}

void QtSerialLink::close() {
  if (!port_.isOpen()) return;
  drainOutput();
  port_.close();
}

bool QtSerialLink::write(const std::vector<std::uint8_t>& bytes) {
  if (!port_.isOpen()) return false;
#ifdef Q_OS_UNIX
  return writeToDevice(static_cast<int>(port_.handle()), bytes.data(), bytes.size(), kWriteTimeoutMs);
#else
  const auto size = static_cast<qint64>(bytes.size());
  if (port_.write(reinterpret_cast<const char*>(bytes.data()), size) != size) return false;
  // QSerialPort buffers writes until the event loop runs; send them now.
  port_.flush();
  return port_.bytesToWrite() == 0 || port_.waitForBytesWritten(kWriteTimeoutMs);
#endif
}

std::size_t QtSerialLink::bytesWaiting() {
  if (!port_.isOpen()) return 0;
  return static_cast<std::size_t>(port_.bytesAvailable());
}

std::vector<std::uint8_t> QtSerialLink::readAll() {
  if (!port_.isOpen()) return {};
  const QByteArray data = port_.readAll();
  return {data.cbegin(), data.cend()};
}

}  // namespace kelvora
