#include "platform/line_settings.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace kelvora {
namespace {

constexpr std::size_t kFieldCount = 4;

// Splits at commas; nothing when the count is not exactly kFieldCount.
std::optional<std::array<std::string_view, kFieldCount>> splitFields(std::string_view text) {
  std::array<std::string_view, kFieldCount> fields;
  std::size_t count = 0;
  while (true) {
    const std::size_t comma = text.find(',');
    if (count == kFieldCount) return std::nullopt;
    fields[count++] = text.substr(0, comma);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count != kFieldCount) return std::nullopt;
  return fields;
}

std::optional<qint32> parseSpeed(std::string_view field) {
  qint32 speed = 0;
  const char* end = field.data() + field.size();
  const auto res = std::from_chars(field.data(), end, speed);
  if (field.empty() || res.ec != std::errc{} || res.ptr != end || speed <= 0) return std::nullopt;
  return speed;
}

std::optional<QSerialPort::Parity> parseParity(std::string_view field) {
  if (field == "n" || field == "N") return QSerialPort::NoParity;
  if (field == "e" || field == "E") return QSerialPort::EvenParity;
  if (field == "o" || field == "O") return QSerialPort::OddParity;
  return std::nullopt;
}

std::optional<QSerialPort::DataBits> parseDataBits(std::string_view field) {
  if (field == "5") return QSerialPort::Data5;
  if (field == "6") return QSerialPort::Data6;
  if (field == "7") return QSerialPort::Data7;
  if (field == "8") return QSerialPort::Data8;
  return std::nullopt;
}

std::optional<QSerialPort::StopBits> parseStopBits(std::string_view field) {
  if (field == "1") return QSerialPort::OneStop;
  if (field == "1.5") return QSerialPort::OneAndHalfStop;
  if (field == "2") return QSerialPort::TwoStop;
  return std::nullopt;
}

}  // namespace

std::optional<LineSettings> parseLineSettings(std::string_view text) {
  const auto fields = splitFields(text);
  if (!fields) return std::nullopt;
  const auto speed = parseSpeed((*fields)[0]);
  const auto parity = parseParity((*fields)[1]);
  const auto dataBits = parseDataBits((*fields)[2]);
  const auto stopBits = parseStopBits((*fields)[3]);
  if (!speed || !parity || !dataBits || !stopBits) return std::nullopt;
  return LineSettings{*speed, *parity, *dataBits, *stopBits};
}

}  // namespace kelvora
