#include "shared/program_run.h"

#include <QApplication>
#include <QTimer>

#include "app/unattended_services.h"
#include "ui/main_window.h"

namespace kelvora::bench {
namespace {
constexpr int kWarmUpMs = 2000;
}

std::optional<int> secondsArgument(int argc, char** argv, int fallback) {
  if (argc < 2) return fallback;
  bool wholeNumber = false;
  const int seconds = QString::fromLocal8Bit(argv[1]).toInt(&wholeNumber);
  if (!wholeNumber || seconds < 1) return std::nullopt;
  return seconds;
}

bool runProgram(const EmulatedProgram& bench, int seconds, const ProgramStep& prepare, const ProgramStep& begin,
                const ProgramStep& end) {
  UnattendedServices platform(bench.folder());
  Application app(platform, bench.folder());
  app.setExitHandler([] { QCoreApplication::quit(); });
  if (!app.start()) return false;
  if (prepare) prepare(app);
  QTimer::singleShot(kWarmUpMs, Qt::PreciseTimer, &app.window(), [&] { begin(app); });
  QTimer::singleShot(kWarmUpMs + seconds * 1000, Qt::PreciseTimer, &app.window(), [&] {
    end(app);
    app.requestClose();
  });
  QApplication::exec();
  return true;
}

}  // namespace kelvora::bench
