/*
 * Feeds parseLineSettings texts of the form baud, parity, data bits, stop bits and compares the
 * serial port values it returns. A text it cannot take in full gives no value at all, rather than
 * a partly filled one.
 */
#include "platform/line_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {
namespace {

TEST(LineSettingsTest, TakesEveryFieldOfAValidText) {
  struct Case {
    std::string text;
    qint32 baud;
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
  };
  // Parity letters count in either case, and 1.5 is accepted as a stop bit count.
  const Case cases[] = {
      {"9600,n,8,1", 9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"4800,N,8,1", 4800, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"38400,e,7,2", 38400, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop},
      {"19200,O,5,1.5", 19200, QSerialPort::OddParity, QSerialPort::Data5, QSerialPort::OneAndHalfStop},
  };
  for (const Case& c : cases) {
    const auto s = parseLineSettings(c.text);
    ASSERT_TRUE(s.has_value()) << c.text;
    EXPECT_EQ(s->baudRate, c.baud) << c.text;
    EXPECT_EQ(s->parity, c.parity) << c.text;
    EXPECT_EQ(s->dataBits, c.dataBits) << c.text;
    EXPECT_EQ(s->stopBits, c.stopBits) << c.text;
  }
}

TEST(LineSettingsTest, RefusesWhatItCannotTake) {
  // Among these are a trailing comma that opens a fifth field, letters O in place of zeros, a
  // space after the rate, and a rate too large for 32 bits.
  const std::string texts[] = {
      "",        // an unconfigured port
      ",n,8,1",  // a BaudIndex without a BaudRate entry
      "9600",       "9600,n,8",    "9600,n,8,1,1",      "9600,n,8,1,", "0,n,8,1",   "-9600,n,8,1",
      "96OO,n,8,1", "9600 ,n,8,1", "99999999999,n,8,1", "9600,x,8,1",  "9600,,8,1", "9600,n,9,1",
      "9600,n,4,1", "9600,n,8,3",  "9600,n,8,0",
  };
  for (const std::string& t : texts) EXPECT_FALSE(parseLineSettings(t).has_value()) << '"' << t << '"';
}

}  // namespace
}  // namespace kelvora
