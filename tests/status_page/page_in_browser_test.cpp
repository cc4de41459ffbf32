// The status page of the real program binary, running four tests against
// kelvora-loadsim: its document read through a plain socket, the page loaded
// in headless Chromium (Debian's chromium) with the values it shows read from
// its DOM and its curves found in its screenshot, and the token asked of a
// request to an address of the machine beyond the loopback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <chrono>
#include <ctime>
#include <memory>

#include "files/run_journal.h"
#include "files/sample_format.h"
#include "files/status_page_settings.h"
#include "files/text_encoding.h"
#include "status_page/status_page_html.h"
#include "support/file_bytes.h"
#include "support/loadsim_process.h"
#include "support/poll_until.h"
#include "support/raw_http.h"
#include "support/scratch_folder.h"
#include "support/spawned_process.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

constexpr int kGuardMs = 30000;
const char* const kCells[] = {"page1", "page2", "page3", "page4"};
const std::string kToken = "lab-token-0123456789";

// PC control, CC 1 A, end voltage 10.5 V, addresses 0 to 3, 38400 baud, 1 ms
// polls, a sample a second, communication off: only the journal switches it on.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,10.5,10.5,10.5,10.5,"
    "1,3,0,1,2,3,1,1,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

// "YYYY/MM/DD,hh:mm:ss" of the local time now, as a sample line starts.
std::string localStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d,%H:%M:%S", &t);
  return text;
}

quint16 freePort(const QHostAddress& address) {
  QTcpServer probe;
  return probe.listen(address, 0) ? probe.serverPort() : 0;
}

// The path to Chromium, or empty: then the test skips, but not in CI.
QString chromium() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

// The whole program with four tests taken up from its journal, serving its page.
class RunningProgram {
 public:
  RunningProgram(const fs::path& folder, const std::string& address, const std::string& token)
      : folder_(folder), address_(QString::fromStdString(address)) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::copy_file(fs::path(KELVORA_BIN_DIR) / "kelvora", folder / "kelvora", ec);
    EXPECT_FALSE(ec) << ec.message();
    writeBytes(folder / "dsetSystem.ini", kSettings);
    port_ = freePort(QHostAddress(address_));
    writeBytes(folder / kStatusPageSettingsName, "Kelvora status page 1\npage=on\nport=" + std::to_string(port_) +
                                                     "\naddress=" + address +
                                                     (token.empty() ? "" : "\ntoken=" + token) + "\n");
    const std::string keys = "pc=1,on=1,mode=cc,cc=1,capacity=100";
    loads_ = std::make_unique<LoadSimProcess>(
        (folder / "COM1").string(),
        std::vector<std::string>{"--baud", "38400", "--load", "0," + keys, "--load", "1," + keys, "--load", "2," + keys,
                                 "--load", "3," + keys});
    EXPECT_TRUE(loads_->ready());
    seedTests();
    SpawnedProcess::Setup setup;
    setup.argv = {(folder / "kelvora").string()};
    setup.environment = {"QT_QPA_PLATFORM=offscreen"};
    setup.errorLog = folder / "kelvora.log";
    program_ = std::make_unique<SpawnedProcess>(setup);
    EXPECT_TRUE(program_->started());
  }

  QHostAddress address() const { return QHostAddress(address_); }
  quint16 port() const { return port_; }
  QString url(const QString& path) const { return QStringLiteral("http://%1:%2%3").arg(address_).arg(port_).arg(path); }

  // The document once every test's voltage curve spans `seconds` seconds or more.
  QJsonObject documentWithCurves(int seconds, const QByteArray& query = {}) {
    QJsonObject document;
    pollUntil(kGuardMs, [&] {
      const RawAnswer answer = get(address(), port_, "/status.json" + query);
      if (answer.status != 200) return false;
      document = QJsonDocument::fromJson(answer.body).object();
      for (const QJsonValue& c : document["channels"].toArray()) {
        const QJsonArray volts = c.toObject()["curve"].toObject()["volts"].toArray();
        if (volts.isEmpty() || volts.last().toArray()[0].toDouble() - volts.first().toArray()[0].toDouble() < seconds)
          return false;
      }
      return true;
    });
    return document;
  }

 private:
  // Four tests as a program that started them leaves them: each file with its
  // header and first line, and the journal.
  void seedTests() {
    const std::string stamp = localStampNow();
    std::vector<JournalEntry> entries;
    for (int ch = 0; ch < 4; ++ch) {
      writeBytes(folder_ / (std::string(kCells[ch]) + ".csv"),
                 *cp932Line(sampleHeader()) + *cp932Line(stamp + ",0,12.600,10.500,CC,1.000,1.000,12.60,12.6,ON,0"));
      JournalEntry e;
      e.channel = Channel{ch};
      e.address = ch;
      e.file = std::string(kCells[ch]) + ".csv";
      e.startUtcMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      e.startStamp = stamp;
      e.endVolt = 10.5;
      e.mode = 1;
      e.setpoint = 1;
      e.pcControl = true;
      entries.push_back(e);
    }
    ASSERT_TRUE(RunJournal(folder_).write(entries));
  }

  fs::path folder_;
  QString address_;
  quint16 port_ = 0;
  std::unique_ptr<LoadSimProcess> loads_;
  std::unique_ptr<SpawnedProcess> program_;
};

// Headless Chromium on a URL: what it printed (--dump-dom) or wrote, after the
// page's script ran for a few seconds of the browser's virtual time.
QByteArray runChromium(const fs::path& folder, const QStringList& what, const QString& url) {
  QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--user-data-dir=") + QString::fromStdString((folder / "chromium").string()),
                        QStringLiteral("--window-size=1200,800"), QStringLiteral("--virtual-time-budget=3000")};
  if (::geteuid() == 0) arguments << QStringLiteral("--no-sandbox");
  arguments << what << url;
  QProcess browser;
  browser.setProcessChannelMode(QProcess::SeparateChannels);
  browser.start(chromium(), arguments);
  EXPECT_TRUE(browser.waitForFinished(60000)) << "chromium did not end";
  return browser.readAllStandardOutput();
}

class StatusPageOfTheProgram : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = freshTestFolder("status_page"); }
  void needChromium() {
    if (!chromium().isEmpty()) return;
    if (!qEnvironmentVariableIsEmpty("CI")) FAIL() << "chromium is missing (scripts/setup-deps installs it)";
    GTEST_SKIP() << "chromium is missing: install it (scripts/setup-deps) to load the page in a browser";
  }
  fs::path folder_;
};

// The document names the four tests with the loads' own readings and a curve
// that grows with the sample lines.
TEST_F(StatusPageOfTheProgram, DocumentHoldsEveryTestAndItsCurve) {
  RunningProgram program(folder_, "127.0.0.1", "");
  const QJsonObject document = program.documentWithCurves(3);
  const QJsonArray channels = document["channels"].toArray();
  ASSERT_EQ(channels.size(), 4) << QJsonDocument(document).toJson().constData();
  for (int ch = 0; ch < 4; ++ch) {
    const QJsonObject c = channels[ch].toObject();
    EXPECT_EQ(c["cell"].toString(), QString::fromUtf8(kCells[ch]));
    EXPECT_TRUE(c["testing"].toBool());
    EXPECT_FALSE(c["endReached"].toBool());
    EXPECT_DOUBLE_EQ(c["amps"].toDouble(), 1.0);
    EXPECT_GT(c["volts"].toDouble(), 10.5);
    EXPECT_LT(c["volts"].toDouble(), 13.0);
    EXPECT_GT(c["ah"].toDouble(), 0.0);
    EXPECT_EQ(c["alarm"].toString(), QString());
    const QJsonArray volts = c["curve"].toObject()["volts"].toArray();
    for (qsizetype i = 1; i < volts.size(); ++i) {
      EXPECT_GE(volts[i].toArray()[0].toDouble(), volts[i - 1].toArray()[0].toDouble());
      EXPECT_NE(volts[i], volts[i - 1]) << "the same point twice";
    }
  }
}

// The page as a browser shows it: the values of the document in its table,
// each test's row in the testing colour and its voltage curve drawn across its chart.
TEST_F(StatusPageOfTheProgram, PageShowsTheValuesAndDrawsTheCurves) {
  needChromium();
  RunningProgram program(folder_, "127.0.0.1", "");
  ASSERT_FALSE(program.documentWithCurves(5).isEmpty());

  const QString dom = QString::fromUtf8(runChromium(folder_, {QStringLiteral("--dump-dom")}, program.url("/")));
  for (int ch = 1; ch <= 4; ++ch) {
    const QRegularExpression cell(QStringLiteral("id=\"CH%1-cell\"[^>]*>page%1<").arg(ch));
    EXPECT_TRUE(cell.match(dom).hasMatch()) << dom.toStdString();
    const QRegularExpression volts(QStringLiteral("id=\"CH%1-volts\">1[0-3]\\.\\d{3}<").arg(ch));
    EXPECT_TRUE(volts.match(dom).hasMatch()) << "CH" << ch;
    const QRegularExpression amps(QStringLiteral("id=\"CH%1-amps\">1\\.000<").arg(ch));
    EXPECT_TRUE(amps.match(dom).hasMatch()) << "CH" << ch;
  }

  const fs::path shot = folder_ / "page.png";
  runChromium(folder_, {QStringLiteral("--screenshot=") + QString::fromStdString(shot.string())}, program.url("/"));
  const QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  const QRgb voltsColour = QColor(QString::fromLatin1(kPageVoltsColour)).rgb();
  const QRgb testingColour = QColor(QString::fromLatin1(kPageTestingColour)).rgb();
  int curvePixels = 0;
  int testingPixels = 0;
  int left = image.width();
  int right = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y) | 0xff000000;
      if (pixel == testingColour) ++testingPixels;
      if (pixel != voltsColour) continue;
      ++curvePixels;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // Four rows of the table; four lines, each across most of a 320-pixel chart.
  EXPECT_GT(testingPixels, 4 * 500);
  EXPECT_GT(curvePixels, 4 * 250);
  EXPECT_GT(right - left, 600);
}

// An address of this machine beyond the loopback: nothing without the token,
// the document with it; and without a token in the file nothing listens there.
TEST_F(StatusPageOfTheProgram, AsksForTheTokenOnTheLabNetwork) {
  QString lan;
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) lan = a.toString();
  if (lan.isEmpty()) GTEST_SKIP() << "this machine has no IPv4 address beyond the loopback to listen on";
  {
    RunningProgram program(folder_ / "token", lan.toStdString(), kToken);
    ASSERT_FALSE(program.documentWithCurves(1, QByteArray::fromStdString("?token=" + kToken)).isEmpty());
    EXPECT_EQ(get(program.address(), program.port(), "/").status, 401);
    EXPECT_EQ(get(program.address(), program.port(), "/status.json").status, 401);
    EXPECT_EQ(get(program.address(), program.port(), "/status.json?token=lab-token-0123456780").status, 401);
    EXPECT_EQ(get(program.address(), program.port(), "/status.json",
                  QByteArray::fromStdString("Authorization: Bearer " + kToken + "\r\n"))
                  .status,
              200);
  }
  RunningProgram program(folder_ / "none", lan.toStdString(), "");
  // The program runs (its tests answer on the line) while nothing listens on the port.
  ASSERT_TRUE(pollUntil(kGuardMs, [&] { return fs::file_size(folder_ / "none" / "page1.csv") > 200; }));
  const RawAnswer answer = get(program.address(), program.port(), "/");
  EXPECT_EQ(answer.status, 0);
  EXPECT_TRUE(answer.closed);
}

}  // namespace
}  // namespace kelvora::test
