#pragma once
#include <QSerialPort>
#include <optional>
#include <string_view>

namespace kelvora {

// Line parameters of a settings text such as "9600,n,8,1": speed, parity
// (n, e or o, either case), data bits (5 to 8) and stop bits (1, 1.5 or 2).
struct LineSettings {
  qint32 baudRate = 0;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Nothing when the text is not exactly four such fields separated by commas.
std::optional<LineSettings> parseLineSettings(std::string_view text);

}  // namespace kelvora
