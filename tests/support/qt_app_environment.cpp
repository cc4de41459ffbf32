// One QApplication for a whole widget test executable, made before the first test
// and destroyed after the last one; a QGuiApplication with KELVORA_TEST_GUI_ONLY,
// for the tests of a room without widgets.
#ifdef KELVORA_TEST_GUI_ONLY
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <gtest/gtest.h>

#include <memory>

namespace {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kelvora_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<TestApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<TestApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kQtApp = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace
