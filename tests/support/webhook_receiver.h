#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kelvora::test {

// Whether a TLS receiver runs here: on Linux with Qt's OpenSSL backend. Under
// Wine Qt's Schannel backend would have to serve TLS, which these tests do
// not rely on; the plain receivers run everywhere.
#ifdef _WIN32
inline constexpr bool kTlsReceivers = false;
#else
inline constexpr bool kTlsReceivers = true;
#endif

// A webhook's receiver of the test's own on 127.0.0.1. It reads each HTTP/1.1
// request to its end (its Content-Length) and answers it with `status`, or,
// when silent, holds the connection and never answers. Given a certificate
// and its key it speaks TLS only.
class WebhookReceiver : public QTcpServer {
 public:
  struct Request {
    QByteArray method;
    QByteArray target;
    std::map<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };

  WebhookReceiver() = default;
  WebhookReceiver(const char* certificatePem, const char* keyPem)
      : tls_{{QSslCertificate(QByteArray(certificatePem)), QSslKey(QByteArray(keyPem), QSsl::Ec)}} {}

  bool listenOn(quint16 port = 0) { return listen(QHostAddress::LocalHost, port); }
  QByteArray url(const QByteArray& rest = "/hook") const {
    return (tls_ ? "https" : "http") + QByteArray("://127.0.0.1:") + QByteArray::number(serverPort()) + rest;
  }

  int status = 200;
  bool silent = false;
  std::vector<Request> requests;
  int connections = 0;
  int tlsFailures = 0;  // handshakes the client broke off

 protected:
  void incomingConnection(qintptr descriptor) override {
    ++connections;
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      while (std::optional<Request> request = take(*buffer)) {
        requests.push_back(*request);
        if (silent) continue;
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
      }
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    if (!tls_) return;
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
      if (!socket->isEncrypted()) ++tlsFailures;
    });
    socket->setLocalCertificate(tls_->first);
    socket->setPrivateKey(tls_->second);
    socket->startServerEncryption();
  }

 private:
  // The first whole request in buffer, taken out of it.
  static std::optional<Request> take(QByteArray& buffer) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return std::nullopt;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.target = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers["content-length"].toLongLong();
    if (buffer.size() < headEnd + 4 + length) return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    return request;
  }

  std::optional<std::pair<QSslCertificate, QSslKey>> tls_;
};

}  // namespace kelvora::test
