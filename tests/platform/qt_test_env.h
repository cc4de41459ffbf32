#pragma once
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace kelvora::test {

// The one QApplication of a platform test process (offscreen under ctest). It is
// never destroyed: at exit Qt's own globals may already be gone.
inline QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A fresh folder under the build's scratch area, removed with the object.
inline std::unique_ptr<QTemporaryDir> scratchFolder() {
  QDir().mkpath(QStringLiteral(KELVORA_TEST_TMP));
  auto dir = std::make_unique<QTemporaryDir>(QStringLiteral(KELVORA_TEST_TMP "/platform-XXXXXX"));
  return dir;
}

}  // namespace kelvora::test
