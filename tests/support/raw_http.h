#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include "support/qt_run_until.h"

namespace kelvora::test {

// What a server answered to bytes sent as they stand, on a connection of its own.
struct RawAnswer {
  int status = 0;  // 0: the connection closed without an answer
  QByteArray head;
  QByteArray body;
  bool closed = false;  // the server closed the connection
};

// Sends `bytes` to host:port through a plain socket, on the test's own event
// loop (the server may share it), and reads one answer: a status line and
// headers, then Content-Length bytes of body, or whatever came before the
// server closed the connection.
inline RawAnswer exchange(const QHostAddress& host, quint16 port, const QByteArray& bytes) {
  QTcpSocket socket;
  socket.connectToHost(host, port);
  RawAnswer answer;
  if (!qtRunUntil([&] {
        return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState;
      }))
    return answer;
  if (socket.state() != QAbstractSocket::ConnectedState) {
    answer.closed = true;
    return answer;
  }
  socket.write(bytes);
  QByteArray received;
  const auto complete = [&] {
    received += socket.readAll();
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0) return false;
    qsizetype length = 0;
    for (const QByteArray& line : received.left(headEnd).split('\n'))
      if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    return received.size() >= headEnd + 4 + length;
  };
  qtRunUntil([&] { return complete() || socket.state() == QAbstractSocket::UnconnectedState; });
  received += socket.readAll();
  answer.closed = socket.state() == QAbstractSocket::UnconnectedState;
  const qsizetype headEnd = received.indexOf("\r\n\r\n");
  if (received.startsWith("HTTP/1.1 ") && headEnd > 0) {
    answer.status = received.mid(9, 3).toInt();
    answer.head = received.left(headEnd);
    answer.body = received.mid(headEnd + 4);
  }
  return answer;
}

inline RawAnswer get(const QHostAddress& host, quint16 port, const QByteArray& target, const QByteArray& headers = {}) {
  return exchange(host, port,
                  "GET " + target + " HTTP/1.1\r\nHost: " + host.toString().toLatin1() + "\r\n" + headers + "\r\n");
}

}  // namespace kelvora::test
