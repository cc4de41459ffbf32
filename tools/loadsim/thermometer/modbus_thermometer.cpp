/*
 * Serves the board's temperatures over Modbus RTU by joining two pseudo-terminals back to back.
 * The program opens one, Qt's serial server opens the other, and bytes are relayed between the two
 * masters. The server and both relays live in one worker thread, so start builds them and stop
 * deletes them through blocking calls into it. The board is shared with the emulator's loop and
 * must outlive this object.
 */
#include "loadsim/thermometer/modbus_thermometer.h"

#include <unistd.h>

#include <QModbusRtuSerialServer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QVariant>
#include <array>
#include <cerrno>

namespace kelvora::loadsim {
namespace {

// Answers reads of the input registers with the board's temperatures as they are
// at the request, the faults applied.
class ThermometerServer : public QModbusRtuSerialServer {
 public:
  explicit ThermometerServer(const ThermometerBoard& board) : board_(board) {}

 protected:
  // The base class checks the request against the map first; its stored input values are then
  // overwritten. The bounds test gives 0 if the board has fewer sensors now than when the map was
  // sized.
  bool readData(QModbusDataUnit* unit) const override {
    if (!QModbusRtuSerialServer::readData(unit)) return false;
    if (unit->registerType() != QModbusDataUnit::InputRegisters) return true;
    const std::vector<std::uint16_t> words = board_.inputRegisters();
    for (qsizetype i = 0; i < unit->valueCount(); ++i) {
      const auto at = static_cast<std::size_t>(unit->startAddress() + i);
      unit->setValue(i, at < words.size() ? words[at] : 0);
    }
    return true;
  }

 private:
  const ThermometerBoard& board_;
};

}  // namespace

ModbusThermometer::ModbusThermometer(ThermometerBoard& board)
    : board_(board), programSide_(board.settings().linkPath), serverSide_(board.settings().linkPath + ".module") {}

ModbusThermometer::~ModbusThermometer() { stop(); }

// Reads until nothing is left, so the descriptor has to be non-blocking: a read that waited would
// hold up the server, which shares this thread.
void ModbusThermometer::relay(int fromFd, int toFd) {
  std::array<char, 512> buf{};
  for (;;) {
    const ssize_t n = ::read(fromFd, buf.data(), buf.size());
    if (n <= 0) return;
    // Bytes are still read while silent, then dropped, so old requests do not pile up and get
    // answered once the silence ends.
    if (board_.silent()) continue;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(toFd, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return;  // nobody reads the other end
      done += w;
    }
  }
}

bool ModbusThermometer::start(std::string& error) {
  if (!programSide_.open(error) || !serverSide_.open(error)) return false;
  context_.moveToThread(&thread_);
  thread_.start();
  const ThermometerSettings settings = board_.settings();
  // The map's size only: readData fills it from the board at each request.
  const auto registers = static_cast<quint16>(board_.inputRegisters().size());
  QString failure;
  // Runs in the worker thread, whose event loop has to drive the server and the notifiers.
  // Blocking until it is done keeps the captured locals valid and lets failure be read afterwards;
  // calling start from the worker itself would deadlock.
  QMetaObject::invokeMethod(
      &context_,
      [&] {
        server_ = new ThermometerServer(board_);
        server_->setServerAddress(settings.address);
        server_->setConnectionParameter(QModbusDevice::SerialPortNameParameter,
                                        QString::fromStdString(serverSide_.linkPath()));
        server_->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, settings.baud);
        server_->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
        server_->setConnectionParameter(QModbusDevice::SerialParityParameter, QSerialPort::NoParity);
        server_->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, QSerialPort::OneStop);
        QModbusDataUnitMap map;
        map.insert(QModbusDataUnit::InputRegisters, QModbusDataUnit(QModbusDataUnit::InputRegisters, 0, registers));
        server_->setMap(map);
        if (!server_->connectDevice()) failure = server_->errorString();
        fromProgram_ = new QSocketNotifier(programSide_.masterFd(), QSocketNotifier::Read);
        QObject::connect(fromProgram_, &QSocketNotifier::activated,
                         [this] { relay(programSide_.masterFd(), serverSide_.masterFd()); });
        fromServer_ = new QSocketNotifier(serverSide_.masterFd(), QSocketNotifier::Read);
        QObject::connect(fromServer_, &QSocketNotifier::activated,
                         [this] { relay(serverSide_.masterFd(), programSide_.masterFd()); });
      },
      Qt::BlockingQueuedConnection);
  // The thread and both links stay up on this path; stop, or the destructor through it, takes them
  // down.
  if (!failure.isEmpty()) {
    error = "thermometer: " + failure.toStdString();
    return false;
  }
  return true;
}

void ModbusThermometer::stop() {
  if (thread_.isRunning()) {
    QMetaObject::invokeMethod(
        &context_,
        [this] {
          // The notifiers go first, in their own thread, so no relay runs while the server closes
          // and nothing watches the masters when vanish closes them. A second stop finds the
          // thread ended and skips these deletes.
          delete fromProgram_;
          delete fromServer_;
          if (server_ != nullptr) server_->disconnectDevice();
          delete server_;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  serverSide_.vanish();
  programSide_.vanish();
}

}  // namespace kelvora::loadsim
