#include "platform/port_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/qt_scratch_folder.h"

namespace kelvora {
namespace {

// A program folder and a stand-in for /dev, both in scratch space.
class PortPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(scratch_.path()).mkdir("bin");
    QDir(scratch_.path()).mkdir("dev");
  }
  QString bin() const { return scratch_.filePath("bin"); }
  QString dev() const { return scratch_.filePath("dev"); }
  static void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  test::QtScratchFolder scratch_;
};

#ifdef Q_OS_WIN
// Windows names its ports itself (no file can be called COM3 there), and
// QSerialPort makes \\.\COM10 and above from the plain name: COMn goes
// through as it stands.
TEST_F(PortPathTest, WindowsTakesThePortNameAsItStands) {
  for (const int port : {1, 3, 9, 10, 16})
    EXPECT_EQ(serialPortPath(port, bin(), dev()), QStringLiteral("COM%1").arg(port));
}
#else
TEST_F(PortPathTest, LinkInProgramFolderWinsOverDeviceFiles) {
  touch(dev() + "/ttyUSB2");
  touch(dev() + "/target");
  ASSERT_TRUE(QFile::link(dev() + "/target", bin() + "/COM3"));
  EXPECT_EQ(serialPortPath(3, bin(), dev()), bin() + "/COM3");
}

TEST_F(PortPathTest, DanglingLinkStillCountsSoAVanishedEmulatorNeverRedirects) {
  touch(dev() + "/ttyUSB2");
  ASSERT_TRUE(QFile::link(dev() + "/gone", bin() + "/COM3"));
  EXPECT_EQ(serialPortPath(3, bin(), dev()), bin() + "/COM3");
}

TEST_F(PortPathTest, FallsBackToUsbThenToBuiltInPort) {
  touch(bin() + "/COM1");  // another port's link is no match
  touch(dev() + "/ttyUSB1");
  struct Case {
    int port;
    QString expected;
  };
  const Case cases[] = {
      {1, bin() + "/COM1"},
      {2, dev() + "/ttyUSB1"},
      {3, dev() + "/ttyS2"},  // nothing there: the built-in port's name, open fails later
      {16, dev() + "/ttyS15"},
  };
  for (const Case& c : cases) EXPECT_EQ(serialPortPath(c.port, bin(), dev()), c.expected) << c.port;
}

#endif

TEST_F(PortPathTest, PortNumberBelowOneHasNoDevice) {
  touch(bin() + "/COM0");
  EXPECT_TRUE(serialPortPath(0, bin(), dev()).isEmpty());
  EXPECT_TRUE(serialPortPath(-1, bin(), dev()).isEmpty());
}

}  // namespace
}  // namespace kelvora
