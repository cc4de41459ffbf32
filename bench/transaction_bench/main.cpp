// Process CPU time of status transactions as a share of their wall time, with a
// load that answers after 20 ms and with a silent one (the full 500 ms wait).
// A wait that spins shows close to 100%.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "core/numbers.h"
#include "core/state.h"
#include "device/transactions.h"
#include "platform/qt_clock.h"
#include "platform/qt_serial_link.h"
#include "platform/qt_timer.h"
#include "shared/process_cpu.h"
#include "support/fake_views.h"
#include "support/loadsim_process.h"
#include "support/qt_run_until.h"
#include "support/status_read.h"

namespace {

using namespace kelvora;

constexpr int kPort = 16;

struct Figure {
  double cpuShare = 0;  // percent of wall time
  double wallPerCallMs = 0;
  bool allExpected = true;
};

// Runs `calls` status reads against one load started with `loadSpec`.
Figure measure(const QString& folder, const std::string& loadSpec, int calls, ComCode expected) {
  const std::string program = (QCoreApplication::applicationDirPath() + "/kelvora-loadsim").toStdString();
  const std::string comPath = QDir(folder).filePath(QStringLiteral("COM%1").arg(kPort)).toStdString();
  test::LoadSimProcess sim(program, comPath, {"--load", loadSpec});
  Figure figure;
  if (!sim.ready()) {
    figure.allExpected = false;
    return figure;
  }
  State state;
  state.Tables.fill();
  state.Comm.ComPort = kPort;
  state.Comm.BaudIndex = 1;
  QtClock clock;
  QtSerialLink link(folder);
  QtTimer replyDeadline;
  test::FakeTrafficList traffic;
  DeviceLink device(state, link, replyDeadline, clock, traffic);
  device.subCOM_PortConfig();
  RequestStage stage;
  stage.StageAddress = 1;
  const auto read = [&] {
    return test::completedStatusRead(device, stage,
                                     [](const std::function<bool()>& done) { return test::qtRunUntil(done); })
        .code;
  };

  read();  // warm up: first open, page faults
  const std::int64_t wall0 = clock.steadyMs();
  const std::int64_t cpu0 = bench::processCpuUs();
  for (int i = 0; i < calls; ++i) {
    if (read() != expected) figure.allExpected = false;
    traffic.clear();
  }
  const double cpuMs = static_cast<double>(bench::processCpuUs() - cpu0) / 1000.0;
  const double wallMs = static_cast<double>(clock.steadyMs() - wall0);
  figure.cpuShare = wallMs > 0 ? 100.0 * cpuMs / wallMs : 0;
  figure.wallPerCallMs = wallMs / calls;
  return figure;
}

std::string percent(double v) { return formatNumber(v, Pattern::Fixed2) + "%"; }
std::string ms(double v) { return formatNumber(v, Pattern::Fixed1) + " ms"; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir folder(QDir::tempPath() + "/kelvora-bench-XXXXXX");
  if (!folder.isValid()) {
    std::fputs("transaction_bench: no scratch folder\n", stderr);
    return 1;
  }
  const Figure answered = measure(folder.path(), "1,delay=20", 40, ComCode::Ok);
  const Figure silent = measure(folder.path(), "1,silent=1", 6, ComCode::NoReply);
  const bool met = answered.cpuShare <= 2.0 && silent.cpuShare <= 0.2;
  const std::string line = "transaction_bench: cpu per status transaction, answered after 20 ms " +
                           percent(answered.cpuShare) + " of " + ms(answered.wallPerCallMs) +
                           " (target 2% or less), silent " + percent(silent.cpuShare) + " of " +
                           ms(silent.wallPerCallMs) + " (target 0.2% or less)" +
                           (answered.allExpected && silent.allExpected ? "" : ", UNEXPECTED RESULT CODES") +
                           (met ? "" : ", TARGET MISSED") + "\n";
  std::fputs(line.c_str(), stdout);
  return answered.allExpected && silent.allExpected && met ? 0 : 1;
}
