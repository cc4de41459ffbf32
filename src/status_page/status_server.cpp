/*
 * Serves two read-only paths over HTTP: the page itself and a JSON document built anew for each
 * request. A connection first passes GuardedTcpServer, which limits how many are open and how much
 * each may send; Qt then parses the request and calls handleRequest, where each check either
 * refuses and ends or lets the next one run. Nothing is served until start() has succeeded.
 * Replies and refusals alike go through answer(), so a header added there reaches both.
 */
#include "status_page/status_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>

#include "core/numbers.h"
#include "files/status_page_settings.h"
#include "status_page/status_page_html.h"
#include "status_page/token_match.h"

namespace kelvora {
namespace {

using Status = QHttpServerResponder::StatusCode;

// The page runs only its own inline script and asks only this server; nothing
// is cached, sniffed, framed or sent on as a referrer (the URL may hold the token).
const QByteArray kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
    "frame-ancestors 'none'";

// The responder sends each part as it is written, so status line, headers and body must keep this
// order. An empty extraName means no extra header.
void answer(QHttpServerResponder& responder, Status status, const QByteArray& type, const QByteArray& body,
            const QByteArray& extraName = {}, const QByteArray& extraValue = {}) {
  responder.writeStatusLine(status);
  responder.writeHeader("Content-Type", type);
  responder.writeHeader("Content-Length", QByteArray::number(body.size()));
  responder.writeHeader("Cache-Control", "no-store");
  responder.writeHeader("X-Content-Type-Options", "nosniff");
  responder.writeHeader("Referrer-Policy", "no-referrer");
  responder.writeHeader("Content-Security-Policy", kPagePolicy);
  if (!extraName.isEmpty()) responder.writeHeader(extraName, extraValue);
  responder.writeBody(body);
}

void refuse(QHttpServerResponder& responder, Status status, const QByteArray& why, const QByteArray& extraName = {},
            const QByteArray& extraValue = {}) {
  answer(responder, status, "text/plain; charset=utf-8", why + "\n", extraName, extraValue);
}

// Whether the request names this machine's loopback as its host. Without a
// token only such requests are served: a page of another site whose name was
// pointed at 127.0.0.1 (DNS rebinding) names its own host and gets nothing.
bool namesLoopbackHost(const QHttpServerRequest& request) {
  // The first Host header decides; a request without one is treated as foreign.
  for (const auto& [name, value] : request.headers()) {
    if (name.compare("Host", Qt::CaseInsensitive) != 0) continue;
    // QUrl drops the port and the brackets and lowers the case: "LOCALHOST:8080" gives
    // "localhost", "[::1]:8080" gives "::1".
    const QString host = QUrl(QStringLiteral("http://") + QString::fromLatin1(value)).host();
    return host == QStringLiteral("localhost") || isLoopbackAddress(host.toStdString());
  }
  return false;
}

}  // namespace

void GuardedTcpServer::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket(this);
  // The descriptor is taken over before the count is looked at, so that abort() also closes a
  // connection over the limit: with 16 open, the 17th ends here, uncounted.
  if (!socket->setSocketDescriptor(handle) || connections_ >= kMaxConnections) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++connections_;
  // The place is freed when the socket object is destroyed, not when the peer disconnects.
  connect(socket, &QObject::destroyed, this, [this] { --connections_; });
  // Connected before Qt HTTP Server's own reader, so it looks at the bytes first.
  auto received = std::make_shared<qint64>(0);
  // Adds up what is waiting at each signal: 10000 bytes and then 7000 make 17000, above 16384, and
  // the connection is dropped.
  connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
    *received += socket->bytesAvailable();
    if (*received > kMaxRequestBytes) socket->abort();
  });
  // Reply bytes going out start the count afresh; otherwise a connection kept open for many small
  // requests would reach the limit in the end.
  connect(socket, &QTcpSocket::bytesWritten, socket, [received] { *received = 0; });
  // An override of incomingConnection has to queue the socket itself, or nextPendingConnection()
  // would not hand it out.
  addPendingConnection(socket);
}

StatusServer::StatusServer(QByteArray token, std::function<QByteArray()> document, QObject* parent)
    : QAbstractHttpServer(parent),
      token_(std::move(token)),
      document_(std::move(document)),
      tcp_(new GuardedTcpServer(this)) {}

std::optional<std::string> StatusServer::start(const QString& address, quint16 port) {
  QHostAddress host;
  // Reads numeric addresses only and looks no name up, so "localhost" is turned down here.
  if (!host.setAddress(address))
    return "ステータスページを開けません: アドレス " + address.toStdString() + " を読めません。";
  if (!tcp_->listen(host, port)) {
    const std::string where = address.toStdString() + " のポート " + formatNumber(std::int64_t{port}, Pattern::Whole);
    return "ステータスページを開けません: " + where + " (" + tcp_->errorString().toStdString() + ")。";
  }
  // Qt wants a server that is already listening here, so this follows listen().
  bind(tcp_);
  return std::nullopt;
}

bool StatusServer::carriesToken(const QHttpServerRequest& request) const {
  // With no token set every request passes; handleRequest then looks at the Host instead.
  if (token_.isEmpty()) return true;
  const QUrlQuery query(request.url());
  // Compared fully decoded, so a token's "+" may arrive as "%2B". A wrong token here still leaves
  // the header to be tried.
  if (query.hasQueryItem(QStringLiteral("token")) &&
      tokenMatches(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8(), token_))
    return true;
  for (const auto& [name, value] : request.headers()) {
    if (name.compare("Authorization", Qt::CaseInsensitive) != 0) continue;
    const QByteArray bearer = "Bearer ";
    // The prefix is tested first because sliced() must not start past the end; "Bearer abc" leaves
    // "abc".
    if (value.startsWith(bearer) && tokenMatches(QByteArrayView(value).sliced(bearer.size()), token_)) return true;
  }
  return false;
}

// The token is checked before the path, so a caller without it gets 401 whether or not the path
// exists. Returning true tells Qt that the request has been answered.
bool StatusServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  ++answered_;
  // HEAD is refused as well. HTTP asks for an Allow header with a 405, and for WWW-Authenticate
  // with the 401 below.
  if (request.method() != QHttpServerRequest::Method::Get) {
    refuse(responder, Status::MethodNotAllowed, "Only GET: this page changes nothing.", "Allow", "GET");
    return true;
  }
  // Measured in percent-encoded form: 2048 bytes pass, 2049 do not.
  if (request.url().toEncoded().size() > kMaxUrlBytes) {
    refuse(responder, Status::UriTooLong, "URL too long.");
    return true;
  }
  if (!request.body().isEmpty()) {
    refuse(responder, Status::PayloadTooLarge, "A GET carries no body.");
    return true;
  }
  if (!carriesToken(request)) {
    refuse(responder, Status::Unauthorized, "A token is needed.", "WWW-Authenticate", "Bearer");
    return true;
  }
  if (token_.isEmpty() && !namesLoopbackHost(request)) {
    refuse(responder, Status::Forbidden, "Without a token only this machine's own address is served.");
    return true;
  }
  const QString path = request.url().path();
  if (path == QStringLiteral("/")) {
    const std::string_view page = statusPageHtml();
    answer(responder, Status::Ok, "text/html; charset=utf-8",
           QByteArray(page.data(), static_cast<qsizetype>(page.size())));
  } else if (path == QStringLiteral("/status.json")) {
    // Called only after all the checks, once per request; the function given to the constructor
    // must not be empty, or this call throws.
    answer(responder, Status::Ok, "application/json", document_());
  } else {
    refuse(responder, Status::NotFound, "Not found.");
  }
  return true;
}

// Qt's fallback for a request that handleRequest declines by returning false.
void StatusServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  refuse(responder, Status::NotFound, "Not found.");
}

}  // namespace kelvora
