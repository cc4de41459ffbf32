#include "platform/qt_thermometer_link.h"

#include <QModbusDataUnit>
#include <QModbusReply>
#include <QRegularExpression>
#include <QTimer>

#include "platform/port_path.h"

namespace kelvora {

QString thermometerPortPath(const QString& name, const QString& programFolder) {
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"));
  const QRegularExpressionMatch match = com.match(name);
  if (match.hasMatch()) return serialPortPath(match.captured(1).toInt(), programFolder);
  return name;
}

QtThermometerLink::QtThermometerLink(ThermometerPort port) : port_(std::move(port)) {
  client_.setTimeout(port_.timeoutMs);
  client_.setNumberOfRetries(port_.retries);
  // A port that fails (unplugged, gone) is closed, to be opened again at the
  // next request.
  QObject::connect(&client_, &QModbusDevice::errorOccurred, &client_, [this](QModbusDevice::Error error) {
    if (error == QModbusDevice::ConnectionError) client_.disconnectDevice();
  });
}

QtThermometerLink::~QtThermometerLink() {
  // Replies still out are dropped with the client: their handlers never run.
  client_.disconnectDevice();
}

bool QtThermometerLink::connected() {
  if (client_.state() == QModbusDevice::ConnectedState) return true;
  if (client_.state() != QModbusDevice::UnconnectedState) return false;
  client_.setConnectionParameter(QModbusDevice::SerialPortNameParameter,
                                 thermometerPortPath(port_.name, port_.programFolder));
  client_.setConnectionParameter(QModbusDevice::SerialBaudRateParameter, port_.baudRate);
  client_.setConnectionParameter(QModbusDevice::SerialParityParameter, port_.parity);
  client_.setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
  client_.setConnectionParameter(QModbusDevice::SerialStopBitsParameter, port_.stopBits);
  return client_.connectDevice() && client_.state() == QModbusDevice::ConnectedState;
}

void QtThermometerLink::failLater(Reply reply) {
  QTimer::singleShot(0, &client_, [reply = std::move(reply)] { reply(std::nullopt); });
}

void QtThermometerLink::readInputRegisters(std::uint16_t first, std::uint16_t count, Reply reply) {
  if (!connected()) return failLater(std::move(reply));
  QModbusReply* sent =
      client_.sendReadRequest(QModbusDataUnit(QModbusDataUnit::InputRegisters, first, count), port_.address);
  if (sent == nullptr) return failLater(std::move(reply));
  auto deliver = [sent, count, reply = std::move(reply)] {
    sent->deleteLater();
    const QModbusDataUnit unit = sent->result();
    if (sent->error() != QModbusDevice::NoError || !unit.isValid() || unit.valueCount() != count)
      return reply(std::nullopt);
    Words words;
    words.reserve(count);
    for (qsizetype i = 0; i < unit.valueCount(); ++i) words.push_back(unit.value(i));
    reply(std::move(words));
  };
  // A reply that is over already is still given from the event loop.
  if (sent->isFinished())
    QTimer::singleShot(0, sent, std::move(deliver));
  else
    QObject::connect(sent, &QModbusReply::finished, &client_, std::move(deliver));
}

}  // namespace kelvora
