#pragma once
#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <functional>
#include <optional>
#include <string>

namespace kelvora {

// The listening socket of the status page: at most kMaxConnections at once,
// and a connection that sends more than kMaxRequestBytes before it is answered
// (a header of a megabyte, a body) is cut off before Qt HTTP Server keeps it.
class GuardedTcpServer : public QTcpServer {
  Q_OBJECT
 public:
  static constexpr int kMaxConnections = 16;
  static constexpr qint64 kMaxRequestBytes = 16 * 1024;
  using QTcpServer::QTcpServer;
  int connections() const { return connections_; }

 protected:
  void incomingConnection(qintptr handle) override;

 private:
  int connections_ = 0;
};

// The read-only status page over HTTP, on the event loop it is made on: GET /
// gives the page, GET /status.json the document `document` builds when asked.
// With a token, every request carries it (?token= or "Authorization: Bearer"),
// else 401; without one, a request whose Host is not a loopback address or
// localhost gets 403; any other method 405, a URL longer than kMaxUrlBytes 414, any
// other path 404. Parsing is Qt HTTP Server's.
class StatusServer : public QAbstractHttpServer {
  Q_OBJECT
 public:
  static constexpr qsizetype kMaxUrlBytes = 2048;

  StatusServer(QByteArray token, std::function<QByteArray()> document, QObject* parent = nullptr);

  // Starts listening; the reason in words when it cannot (a port in use, an
  // address that does not read or is not this machine's).
  std::optional<std::string> start(const QString& address, quint16 port);
  quint16 port() const { return tcp_->serverPort(); }
  // Requests answered so far, of every kind.
  int answered() const { return answered_; }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  bool carriesToken(const QHttpServerRequest& request) const;

  QByteArray token_;
  std::function<QByteArray()> document_;
  GuardedTcpServer* tcp_;
  int answered_ = 0;
};

}  // namespace kelvora
