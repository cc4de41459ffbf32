#pragma once
#include <QApplication>

namespace kelvora::test {

// The one QApplication of a widget test program, made on first use. The tests
// run with QT_QPA_PLATFORM=offscreen (set by CTest).
inline QApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "kelvora_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// A base for fixtures whose members are widgets: bases are made before members.
struct WithOffscreenApp {
  WithOffscreenApp() { offscreenApp(); }
};

}  // namespace kelvora::test
