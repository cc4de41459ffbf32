#pragma once
#include <QApplication>

namespace kelvora::test {

// The one QApplication of a widget test program, made on first use. The tests
// run with QT_QPA_PLATFORM=offscreen (set by CTest). It is never destroyed: a
// QApplication destroyed among the static objects at exit outlives Qt's own and
// crashes there once a test has sent mouse events.
inline QApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "kelvora_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A base for fixtures whose members are widgets: bases are made before members.
struct WithOffscreenApp {
  WithOffscreenApp() { offscreenApp(); }
};

}  // namespace kelvora::test
