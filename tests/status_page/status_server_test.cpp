// The status server on a real socket of 127.0.0.1, asked through plain sockets
// with bytes as a browser, a script or an attacker would send them.
#include "status_page/status_server.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "status_page/token_match.h"
#include "support/case_names.h"
#include "support/raw_http.h"

namespace kelvora::test {
namespace {

const QByteArray kToken = "s3cret-token-0123";
const QHostAddress kLoopback = QHostAddress(QHostAddress::LocalHost);

class StatusServerRig {
 public:
  explicit StatusServerRig(QByteArray token = {})
      : server(std::move(token), [this] {
          ++documents;
          return QByteArray(R"({"time":"t","channels":[]})");
        }) {
    problem = server.start(QStringLiteral("127.0.0.1"), 0);
  }
  quint16 port() const { return server.port(); }

  StatusServer server;
  std::optional<std::string> problem;
  int documents = 0;
};

struct RequestCase {
  const char* name;
  QByteArray bytes;
  int status;  // 0: no answer, the connection cut off
  friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class StatusServerRequests : public ::testing::TestWithParam<RequestCase> {};

// Each request gets its answer, and the server goes on serving: a page fetched
// right after every case, on a connection of its own.
TEST_P(StatusServerRequests, AreAnsweredOrCutOffAndTheServerServesOn) {
  StatusServerRig rig;
  ASSERT_FALSE(rig.problem) << *rig.problem;
  const RawAnswer answer = exchange(kLoopback, rig.port(), GetParam().bytes);
  EXPECT_EQ(answer.status, GetParam().status) << answer.head.constData();
#ifndef _WIN32
  // Under Wine a client still sending its megabyte is never told that the
  // server cut it off; what matters, the server serving on, is checked below.
  if (GetParam().status == 0) {
    EXPECT_TRUE(answer.closed);
  }
#endif
  if (GetParam().status == 405) {
    EXPECT_TRUE(answer.head.contains("\r\nAllow: GET")) << answer.head.constData();
  }
  EXPECT_EQ(get(kLoopback, rig.port(), "/").status, 200);
}

const QByteArray kHost = "Host: 127.0.0.1:8765\r\n";

INSTANTIATE_TEST_SUITE_P(
    Server, StatusServerRequests,
    ::testing::Values(
        RequestCase{"page", "GET / HTTP/1.1\r\n" + kHost + "\r\n", 200},
        RequestCase{"document", "GET /status.json HTTP/1.1\r\n" + kHost + "\r\n", 200},
        RequestCase{"documentWithQuery", "GET /status.json?x=1 HTTP/1.1\r\n" + kHost + "\r\n", 200},
        RequestCase{"localhost", "GET / HTTP/1.1\r\nHost: localhost:8765\r\n\r\n", 200},
        RequestCase{"ipv6Loopback", "GET / HTTP/1.1\r\nHost: [::1]:8765\r\n\r\n", 200},
        RequestCase{"foreignHost", "GET /status.json HTTP/1.1\r\nHost: evil.example:8765\r\n\r\n", 403},
        RequestCase{"loopbackLookalikeHost", "GET / HTTP/1.1\r\nHost: 127.0.0.1.evil.example\r\n\r\n", 403},
        RequestCase{"noHost", "GET / HTTP/1.0\r\n\r\n", 403},
        RequestCase{"unknownPath", "GET /settings HTTP/1.1\r\n" + kHost + "\r\n", 404},
        RequestCase{"pathTraversal", "GET /../../etc/passwd HTTP/1.1\r\n" + kHost + "\r\n", 404},
        RequestCase{"encodedPathTraversal", "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + kHost + "\r\n", 404},
        RequestCase{"post", "POST / HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n\r\nstart", 405},
        RequestCase{"put", "PUT /status.json HTTP/1.1\r\n" + kHost + "Content-Length: 2\r\n\r\n{}", 405},
        RequestCase{"delete", "DELETE / HTTP/1.1\r\n" + kHost + "\r\n", 405},
        RequestCase{"head", "HEAD / HTTP/1.1\r\n" + kHost + "\r\n", 405},
        RequestCase{"getWithBody", "GET / HTTP/1.1\r\n" + kHost + "Content-Length: 4\r\n\r\nstop", 413},
        RequestCase{"longUrl", "GET /?" + QByteArray(3000, 'a') + " HTTP/1.1\r\n" + kHost + "\r\n", 414},
        RequestCase{"megabyteHeader", "GET / HTTP/1.1\r\n" + kHost + "X-Fill: " + QByteArray(1 << 20, 'x') + "\r\n\r\n",
                    0},
        RequestCase{"megabyteBody",
                    "POST / HTTP/1.1\r\n" + kHost + "Content-Length: 1048576\r\n\r\n" + QByteArray(1 << 20, 'x'), 0},
        RequestCase{"garbage", QByteArray("\x00\xff\x13\x37 GARBAGE \r\n\r\n\x01\x02", 18), 0}),
    RowName());

struct TokenCase {
  const char* name;
  QByteArray target;
  QByteArray headers;
  int status;
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class StatusServerToken : public ::testing::TestWithParam<TokenCase> {};

// With a token every request carries it, in the query or as a bearer; the
// refusal names no token and builds no document.
TEST_P(StatusServerToken, IsAskedOfEveryRequest) {
  StatusServerRig rig(kToken);
  ASSERT_FALSE(rig.problem) << *rig.problem;
  const RawAnswer answer = get(kLoopback, rig.port(), GetParam().target, GetParam().headers);
  EXPECT_EQ(answer.status, GetParam().status);
  EXPECT_FALSE(answer.head.contains(kToken) || answer.body.contains(kToken));
  if (GetParam().status == 401) {
    EXPECT_EQ(rig.documents, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Server, StatusServerToken,
    ::testing::Values(TokenCase{"pageWithout", "/", {}, 401}, TokenCase{"documentWithout", "/status.json", {}, 401},
                      TokenCase{"unknownPathWithout", "/x", {}, 401},
                      TokenCase{"pageInQuery", "/?token=" + kToken, {}, 200},
                      TokenCase{"documentInQuery", "/status.json?token=" + kToken, {}, 200},
                      TokenCase{"percentEncodedInQuery", "/status.json?token=s3cret%2Dtoken-0123", {}, 200},
                      TokenCase{"bearer", "/status.json", "Authorization: Bearer " + kToken + "\r\n", 200},
                      TokenCase{"lowerCaseHeaderName", "/status.json", "authorization: Bearer " + kToken + "\r\n", 200},
                      TokenCase{"wrongLastCharacter", "/status.json?token=s3cret-token-0124", {}, 401},
                      TokenCase{"prefix", "/status.json?token=s3cret-token-012", {}, 401},
                      TokenCase{"longer", "/status.json?token=" + kToken + "4", {}, 401},
                      TokenCase{"empty", "/status.json?token=", {}, 401},
                      TokenCase{"basicScheme", "/status.json", "Authorization: Basic " + kToken + "\r\n", 401},
                      TokenCase{"wrongBearer", "/status.json", "Authorization: Bearer nope-nope-nope-nope\r\n", 401},
                      TokenCase{"unknownPathWithToken", "/x?token=" + kToken, {}, 404}),
    RowName());

struct MatchCase {
  const char* name;
  QByteArray presented;
  QByteArray expected;
  bool matches;
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class TokenMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TokenMatch, IsEqualityOfTheWholeToken) {
  EXPECT_EQ(tokenMatches(GetParam().presented, GetParam().expected), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Server, TokenMatch,
                         ::testing::Values(MatchCase{"same", kToken, kToken, true},
                                           MatchCase{"firstByte", "t3cret-token-0123", kToken, false},
                                           MatchCase{"lastByte", "s3cret-token-0124", kToken, false},
                                           MatchCase{"shorter", "s3cret", kToken, false},
                                           MatchCase{"longer", kToken + "x", kToken, false},
                                           MatchCase{"emptyPresented", "", kToken, false},
                                           MatchCase{"bothEmpty", "", "", false}),
                         RowName());

// The document is made only when it is asked for: the page alone makes none.
TEST(StatusServer, BuildsTheDocumentOnlyForItsRequest) {
  StatusServerRig rig;
  ASSERT_FALSE(rig.problem);
  EXPECT_EQ(get(kLoopback, rig.port(), "/").status, 200);
  EXPECT_EQ(rig.documents, 0);
  const RawAnswer answer = get(kLoopback, rig.port(), "/status.json");
  EXPECT_EQ(rig.documents, 1);
  EXPECT_TRUE(answer.head.contains("Content-Type: application/json"));
  EXPECT_TRUE(QJsonDocument::fromJson(answer.body).isObject());
}

// A port another program holds is a reason in words naming the port, and the
// server that holds it goes on.
TEST(StatusServer, APortInUseIsToldAndNothingBreaks) {
  StatusServerRig first;
  ASSERT_FALSE(first.problem);
  StatusServer second({}, [] { return QByteArray(); });
  const std::optional<std::string> problem = second.start(QStringLiteral("127.0.0.1"), first.port());
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(std::to_string(first.port())), std::string::npos) << *problem;
  EXPECT_EQ(get(kLoopback, first.port(), "/").status, 200);
}

TEST(StatusServer, AnAddressThatDoesNotReadIsTold) {
  StatusServer server({}, [] { return QByteArray(); });
  EXPECT_TRUE(server.start(QStringLiteral("bench.local"), 0));
}

// More connections at once than the server keeps: the later ones are closed,
// and once the idle ones go, a page is served again.
TEST(StatusServer, HoldsABoundedNumberOfConnections) {
  StatusServerRig rig;
  ASSERT_FALSE(rig.problem);
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < GuardedTcpServer::kMaxConnections; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(kLoopback, rig.port());
  }
  const auto* tcp = qobject_cast<GuardedTcpServer*>(rig.server.servers().value(0));
  ASSERT_NE(tcp, nullptr);
  ASSERT_TRUE(qtRunUntil([&] { return tcp->connections() == GuardedTcpServer::kMaxConnections; }));
  EXPECT_EQ(get(kLoopback, rig.port(), "/").status, 0);
  idle.clear();
  ASSERT_TRUE(qtRunUntil([&] { return tcp->connections() == 0; }));
  EXPECT_EQ(get(kLoopback, rig.port(), "/").status, 200);
}

}  // namespace
}  // namespace kelvora::test
