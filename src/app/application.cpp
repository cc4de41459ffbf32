#include "app/application.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSysInfo>
#include <array>
#include <optional>
#include <string>

#include "app/forwarding_prompter.h"
#include "app/history_recorder.h"
#include "app/noticing_prompter.h"
#include "app/test_results.h"
#include "app/window_timers.h"
#include "core/clock_helpers.h"
#include "device/transactions.h"
#include "discharge/discharge_clock.h"
#include "discharge/discharge_control.h"
#include "discharge/event_notices.h"
#include "discharge/run_keeper.h"
#include "discharge/test_options_run.h"
#include "files/notice_settings.h"
#include "files/run_results.h"
#include "files/sample_file_name.h"
#include "files/sample_log.h"
#include "files/status_page_settings.h"
#include "files/system_data.h"
#include "files/test_options_file.h"
#include "files/window_place.h"
#include "history/history_config.h"
#include "history/history_writer.h"
#include "history_sql/qt_sql_connection.h"
#include "poll/poll_scheduler.h"
#include "results/live_runs.h"
#include "status_page/status_document.h"
#include "status_page/status_server.h"
#include "ui/graph_window.h"
#include "ui/lamp_refresh.h"
#include "ui/main_window.h"
#include "ui/panel_refresh.h"
#include "ui/settings_dialog.h"
#include "ui/test_options_dialog.h"
#include "ui/traffic_log_window.h"
#include "ui/window_views.h"

namespace kelvora {

namespace {
constexpr std::int32_t kDisplayMs = 100;

std::string folderNotWritableText(const std::filesystem::path& folder) {
  const std::u8string path = folder.u8string();
  return "プログラムのフォルダーに書き込めません。設定と試験データは保存されません。\n" +
         std::string(path.begin(), path.end());
}

// The box value that shows a flag; nothing for a flag that is neither true nor false.
std::optional<int> boxValueOf(Flag flag) {
  if (isTrue(flag)) return 1;
  if (isFalse(flag)) return 0;
  return std::nullopt;
}

PanelRefresh panelRefresh(State& state, MainWindow& window, Channel ch) {
  return PanelRefresh(state, window.panel(ch), ch);
}
}  // namespace

struct Application::Parts {
  Parts(PlatformServices& platform, State& state, const std::filesystem::path& folder)
      : window(),
        views(window),
        trafficLog(*window.lstComData->model(), &window),
        notices(trafficLog.notices()),
        prompter(std::make_unique<NoticingPrompter>(platform.makePrompter(window, window.runControls()),
                                                    platform.clock(), notices)),
        timers(platform),
        settings(state, *prompter, platform.clock(), folder),
        optionsFile(state.Options, *prompter, platform.clock(), folder),
        replyDeadline(platform.makeTimer()),
        link(state, platform.serial(), *replyDeadline, platform.clock(), views.traffic),
        poll(state, link, *timers.tmrCom, *prompter, views.use),
        samples(state, platform.clock(), *prompter, folder),
        discharge(state, *prompter, views.fileNames, samples),
        journalWatch(platform.makeTimer()),
        keeper(state, platform.clock(), *prompter, folder, discharge, *journalWatch),
        sleepGuard(platform.makeSleepGuard()),
        dischargeClock(state, platform.clock(), views.seconds, samples, discharge, *timers.tmrSecond, timers.delays()),
        options(state, platform.clock(), *prompter, folder, discharge, dischargeClock),
        dialog(state, dialogPrompter, &window),
        dialogBoxes(platform.makePrompter(dialog, window.runControls())),
        panels{panelRefresh(state, window, kChannels[0]), panelRefresh(state, window, kChannels[1]),
               panelRefresh(state, window, kChannels[2]), panelRefresh(state, window, kChannels[3])},
        lamp(state, window),
        graph(liveRuns, state, &window),
        optionsDialog(state, &window),
        announcer(platform.makeAnnouncer(window)) {
    dialogPrompter.setTarget(dialogBoxes.get());
    wireNotices(state, folder);
    samples.setSink(&liveRuns);
    wireTestOptions(state, platform.clock(), folder);
    wireHistory(state, platform.clock(), folder);
    wireStatusPage(state, platform.clock(), folder);
    keeper.setLastSampleOf(lastSampleLine);
    // The journal follows what each load took and what its test has drawn.
    poll.setSettingsTaken([this](Channel ch) { keeper.onSettingsTaken(ch); });
    keeper.setMeter(options.meter());
    // The PC stays awake while a test runs or its load-off is awaited; a lock
    // that cannot be had is one notice, and the tests go on.
    keeper.setRunningChanged([this, &clock = platform.clock()](bool running) {
      if (const auto problem = sleepGuard->setHeld(running)) notices.addNotice(clock.localNow(), *problem);
    });
    QObject::connect(window.actGraph, &QAction::triggered, &graph, [this] { graph.open(); });
    QObject::connect(window.actTrafficLog, &QAction::triggered, &trafficLog, [this] { trafficLog.open(); });
    // 試験条件 opens on the channel the settings dialog shows, else on CH1.
    QObject::connect(window.actTestOptions, &QAction::triggered, &optionsDialog,
                     [this, &state] { optionsDialog.openFor(dialog.isOpen() ? Channel{state.DialogChannel} : kCh1); });
    QObject::connect(&dialog.testOptionsButton(), &QPushButton::clicked, &optionsDialog,
                     [this, &state] { optionsDialog.openFor(Channel{state.DialogChannel}); });
    // Kept at once, not only at the close: a test taken up again after a crash
    // runs with the options it was started with.
    optionsDialog.setApplied([this] { optionsFile.save(); });
    views.use.setClickHandler([this](Channel ch) { poll.onUseClick(ch); });
    views.sync.setClickHandler([this](Channel ch) { discharge.onSyncClick(ch, views.sync.value(ch)); });
    timers.tmrCom->setHandler([this] { poll.onTick(); });
    for (Channel ch : kChannels) {
      const ChannelPanel& panel = window.panel(ch);
      QObject::connect(panel.cmdStart, &QPushButton::clicked, &window, [this, ch] { discharge.onStartClick(ch); });
      QObject::connect(panel.cmdEnd, &QPushButton::clicked, &window, [this, ch] { discharge.onEndClick(ch); });
      QObject::connect(panel.cmdSetting, &QPushButton::clicked, &window, [this, ch] { dialog.openFor(ch); });
    }
  }

  // The 試験条件 at run time: every stored reading goes to the meter, the ends and
  // the pulses; a test taken up again goes on from its file's figures; a test
  // with options leaves its result in kelvora-results.txt when it ends.
  void wireTestOptions(State& state, const Clock& clock, const std::filesystem::path& folder) {
    poll.setReadingStored([this](Channel ch) { options.onReadingStored(ch); });
    // Every test taken up again, with 試験条件 or without: the graph window's
    // figures are its whole file's, as the report reads it.
    options.setResumeFigures([this, &state, folder](Channel ch) {
      const std::string& name = state.Run[ch].FileName;
      return replaySampleFile(liveRuns, ch, folder / pathFromUtf8(name + ".csv"), name, state.Options[ch].any());
    });
    options.setTestTold([this, &state, &clock, folder](Channel ch, TestEvent event) {
      if (event == TestEvent::Ended && state.Options[ch].any()) {
        const std::optional<TestResult> result = endedTestResult(state, ch, liveRuns, options.meter(), folder);
        // The panel and the graph window show the grade the results line gives.
        if (result) state.Run[ch].EndGrade = result->grade;
        if (result && !RunResults(folder).add(*result, clock.localNow())) {
          prompter->reportError(kResultsSaveError, kAppTitle);
        } else if (result) {
          liveRuns.testEnded(ch, *result);
        }
      }
      eventNotices->onTestEvent(ch, event);
      // After the results line: the history's row of an ended test reads its grade there.
      if (recorder) recorder->onTestEvent(ch, event);
    });
  }

  // A test's end, a channel's alarm and a test that could not be taken up again
  // call the lab's attention as kelvora-notices.txt allows; a damaged file is
  // one box, and every way stays on.
  void wireNotices(const State& state, const std::filesystem::path& folder) {
    const NoticeSettingsReading reading = readNoticeSettings(folder);
    if (!reading.problem.empty()) prompter->reportError(reading.problem, kAppTitle);
    eventNotices = std::make_unique<EventNotices>(state, *announcer, reading.switches);
    keeper.setResumeRefused([this](Channel ch) { eventNotices->onResumeRefused(ch); });
  }

  // The history: every test's row in the database of kelvora-history.txt, or
  // in kelvora-history.sqlite beside the samples. The writer's thread tells
  // of a failure and the recovery in the notices and of a cell's earlier
  // capacities in the graph window, each through the event loop.
  void wireHistory(const State& state, const Clock& clock, const std::filesystem::path& folder) {
    const history::HistorySettingsReading reading = history::readHistorySettings(folder);
    if (!reading.settings) {
      prompter->reportError(reading.problem + "\n試験の履歴はデータベースに記録されません。", kAppTitle);
      return;
    }
    const history::HistorySettings settings = *reading.settings;
    // Without the engine's driver nothing would ever be written: said once, at the start.
    if (auto missing = history::QtSqlConnection::driverProblem(settings.target.engine)) {
      prompter->reportError(*missing + "\n試験の履歴はデータベースに記録されません。", kAppTitle);
      return;
    }
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const std::string bench = settings.bench.empty() ? std::string(host.constData(), host.size()) : settings.bench;
    historyWriter = std::make_unique<history::HistoryWriter>(
        [target = settings.target] { return std::make_unique<history::QtSqlConnection>(target); },
        [this, &clock](const std::string& text) {
          QMetaObject::invokeMethod(
              &window, [this, &clock, text] { notices.addNotice(clock.localNow(), text); }, Qt::QueuedConnection);
        });
    recorder = std::make_unique<HistoryRecorder>(state, clock, folder, bench, *historyWriter, liveRuns);
    recorder->setPastTold([this](Channel ch, const std::string& cell, const std::vector<PastCapacity>& past) {
      QMetaObject::invokeMethod(
          &graph, [this, ch, cell, past] { graph.setPastCapacities(ch, cell, past); }, Qt::QueuedConnection);
    });
    samples.setSink(recorder.get());
  }

  // The read-only status page of kelvora-status-page.txt; without the file
  // nothing listens. Its document is made only when a request asks for it, from
  // the state and the graph window's own runs. A damaged file is one box; a
  // refusal (no token beyond the loopback) or a port in use is one notice.
  void wireStatusPage(const State& state, const Clock& clock, const std::filesystem::path& folder) {
    const StatusPageSettingsReading reading = readStatusPageSettings(folder);
    if (!reading.problem.empty()) prompter->reportError(reading.problem, kAppTitle);
    const StatusPageSettings& settings = reading.settings;
    if (!settings.on) return;
    if (const auto refusal = statusPageRefusal(settings)) {
      notices.addNotice(clock.localNow(), *refusal);
      return;
    }
    statusPage = std::make_unique<StatusServer>(QByteArray::fromStdString(settings.token), [this, &state, &clock] {
      return QByteArray::fromStdString(statusDocument(state, liveRuns, localTimeText(clock.localNow())));
    });
    if (const auto problem = statusPage->start(QString::fromStdString(settings.address), settings.port)) {
      notices.addNotice(clock.localNow(), *problem);
      statusPage.reset();
    }
  }

  MainWindow window;
  WindowViews views;
  TrafficLogWindow trafficLog;
  NoticeList notices;
  std::unique_ptr<Prompter> prompter;
  WindowTimers timers;
  SystemData settings;
  TestOptionsFile optionsFile;
  std::unique_ptr<Timer> replyDeadline;
  DeviceLink link;
  PollScheduler poll;
  SampleLog samples;
  DischargeControl discharge;
  std::unique_ptr<Timer> journalWatch;
  RunKeeper keeper;
  std::unique_ptr<SleepGuard> sleepGuard;
  DischargeClock dischargeClock;
  TestOptionsRun options;
  ForwardingPrompter dialogPrompter;
  SettingsDialog dialog;
  std::unique_ptr<Prompter> dialogBoxes;
  PerChannel<PanelRefresh> panels;
  LampRefresh lamp;
  results::LiveRuns liveRuns;
  GraphWindow graph;
  TestOptionsDialog optionsDialog;
  std::unique_ptr<Announcer> announcer;
  std::unique_ptr<EventNotices> eventNotices;
  std::unique_ptr<StatusServer> statusPage;
  std::unique_ptr<HistoryRecorder> recorder;
  // Last, so it goes first: its thread ends before what it tells of does.
  std::unique_ptr<history::HistoryWriter> historyWriter;
};

Application::Application(PlatformServices& platform, std::filesystem::path programFolder)
    : platform_(platform), folder_(std::move(programFolder)) {}

Application::~Application() = default;

MainWindow& Application::window() { return parts_->window; }
GraphWindow& Application::graph() { return parts_->graph; }
TestOptionsDialog& Application::testOptionsDialog() { return parts_->optionsDialog; }
TrafficLogWindow& Application::trafficLog() { return parts_->trafficLog; }
const TestOptionsRun& Application::testOptionsRun() const { return parts_->options; }
const StatusServer* Application::statusPage() const { return parts_->statusPage.get(); }

bool Application::start() {
  const InstanceClaim claim = platform_.claimSingleInstance(folder_);
  if (claim == InstanceClaim::HeldByAnotherCopy) return false;
  state_.Tables.fill();
  parts_ = std::make_unique<Parts>(platform_, state_, folder_);
  Parts& p = *parts_;
  p.window.setCloseHandler([this] { closeHandling(); });
  // A folder that takes no lock file takes no settings or samples either: say so
  // once, before the file procedures report their own failures.
  if (claim == InstanceClaim::FolderNotWritable) p.prompter->reportError(folderNotWritableText(folder_), kAppTitle);

  // CH1 leads the group and has no sync box of its own.
  p.views.sync.setValue(kCh1, 0);
  p.window.panel(kCh1).chkSync->hide();
  state_.Setting[kCh1].Sync = kFalse;

  p.settings.fnc_SystemData_Read();
  p.optionsFile.read();
  // The graph window opens where it was in the last run.
  if (const auto place = readWindowPlace(folder_ / kGraphPlaceName))
    p.graph.setPlace(QRect(place->x, place->y, place->width, place->height));
  if (const auto place = readWindowPlace(folder_ / kTrafficLogPlaceName))
    p.trafficLog.setPlace(QRect(place->x, place->y, place->width, place->height));
  // Tests that were running when the program went away: their channels start
  // communication without the question, answered when the test began.
  if (p.keeper.prepareChannels()) p.poll.consentGiven();
  restoreSwitches();
  p.keeper.resumeTests();
  if (state_.Comm.ComPort < 1 || state_.Comm.ComPort > 16) state_.Comm.ComPort = 1;
  startDisplayTimers();
  p.window.show();
  return true;
}

void Application::restoreSwitches() {
  // A channel counts as communicating only once its box is ticked. Holding the
  // switches not yet restored off keeps a "no" for one channel from asking again
  // on behalf of a later channel whose box is still to come.
  PerChannel<Flag> useCom;
  for (Channel ch : kChannels) {
    useCom[ch] = state_.Setting[ch].UseCom;
    if (isTrue(useCom[ch])) state_.Setting[ch].UseCom = kFalse;
  }
  for (Channel ch : kChannels) {
    if (auto use = boxValueOf(useCom[ch])) parts_->views.use.setValue(ch, *use);
    if (auto sync = boxValueOf(state_.Setting[ch].Sync)) parts_->views.sync.setValue(ch, *sync);
  }
}

void Application::startDisplayTimers() {
  WindowTimers& t = parts_->timers;
  for (Channel ch : kChannels) {
    Timer& timer = *t.tmrState[ch];
    timer.setHandler([this, ch] {
      parts_->panels[ch].onTimer();
      parts_->eventNotices->onAlarmShown(ch);
    });
    timer.setInterval(kDisplayMs);
    timer.setEnabled(true);
  }
  t.tmrgState->setHandler([this] { parts_->lamp.onTimer(); });
  t.tmrgState->setInterval(kDisplayMs);
  t.tmrgState->setEnabled(true);
  parts_->dischargeClock.start();
}

void Application::requestClose() {
  if (parts_) parts_->window.close();
}

void Application::closeNow() {
  if (pulseWait_) return;  // the close already waits, a bounded moment
  if (parts_ && !closing_ && parts_->options.givePulsesUp()) {
    constexpr std::int32_t kLookMs = 50;
    pulseWaitSinceMs_ = platform_.clock().steadyMs();
    pulseWait_ = platform_.makeTimer();
    pulseWait_->setInterval(kLookMs);
    pulseWait_->setHandler([this] {
      if (parts_->options.pulsesGivingUp() && platform_.clock().steadyMs() - pulseWaitSinceMs_ < kPulseGiveUpMs) return;
      pulseWait_->setEnabled(false);
      closeNowAfterPulses();
    });
    pulseWait_->setEnabled(true);
    return;
  }
  closeNowAfterPulses();
}

void Application::closeNowAfterPulses() {
  requestClose();
  if (closing_) exitOnce();
}

void Application::exitOnce() {
  if (exited_) return;
  exited_ = true;
  if (onExit_) onExit_();
}

// The timers stop first, so that nothing is polled or logged after the close
// request, also while a box about a failed save waits for its OK. The error
// boxes of the running program go with it, so none of them holds the close up;
// only a failure of the close's own saves is shown, and the program ends once
// that box is closed (a close signal ends it at once).
void Application::closeHandling() {
  if (closing_) return;
  closing_ = true;
  WindowTimers& t = parts_->timers;
  for (Timer* timer : {t.tmrCom.get(), t.tmrgState.get(), t.tmrSecond.get()}) timer->setEnabled(false);
  for (auto& timer : t.tmrState) timer->setEnabled(false);
  for (auto& timer : t.tmrDelay) timer->setEnabled(false);
  parts_->prompter->closeErrors();
  parts_->settings.fnc_SystemData_Save();
  parts_->optionsFile.save();
  // A place that cannot be kept only means the window opens beside the main
  // window next time: nothing to report.
  if (const auto place = parts_->graph.place())
    writeWindowPlace(folder_ / kGraphPlaceName, {place->x(), place->y(), place->width(), place->height()});
  if (const auto place = parts_->trafficLog.place())
    writeWindowPlace(folder_ / kTrafficLogPlaceName, {place->x(), place->y(), place->width(), place->height()});
  parts_->dialog.closeWithoutApplying();
  parts_->optionsDialog.closeWithoutApplying();
  parts_->prompter->whenErrorsClosed([this] { exitOnce(); });
}

}  // namespace kelvora
