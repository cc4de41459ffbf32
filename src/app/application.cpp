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
#include "app/window_timers.h"
#include "core/clock_helpers.h"
#include "core/thermometer_reader.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "device/transactions.h"
#include "discharge/discharge_clock.h"
#include "discharge/discharge_control.h"
#include "discharge/event_notices.h"
#include "discharge/program_run.h"
#include "discharge/run_keeper.h"
#include "discharge/test_options_run.h"
#include "files/notice_settings.h"
#include "files/run_results.h"
#include "files/sample_log.h"
#include "files/status_page_settings.h"
#include "files/system_data.h"
#include "files/test_files.h"
#include "files/test_options_file.h"
#include "files/thermometer_settings.h"
#include "files/window_place.h"
#include "history/history_config.h"
#include "history/history_writer.h"
#include "history_sql/qt_sql_connection.h"
#include "poll/poll_scheduler.h"
#include "program/channel_programs.h"
#include "results/ended_test_result.h"
#include "results/live_runs.h"
#include "results/sample_replay.h"
#include "status_page/status_document.h"
#include "status_page/status_server.h"
#include "ui/graph_window.h"
#include "ui/lamp_refresh.h"
#include "ui/main_window.h"
#include "ui/panel_refresh.h"
#include "ui/program_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/test_options_dialog.h"
#include "ui/traffic_log_window.h"
#include "ui/window_views.h"

namespace kelvora {

namespace {
constexpr std::int32_t kDisplayMs = 100;

std::string folderNotWritableText(const std::filesystem::path& folder) {
  return "プログラムのフォルダーに書き込めません。設定と試験データは保存されません。\n" + utf8FromPath(folder);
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

// The bench's name a settings file gives, else the machine's host name.
std::string benchName(const std::string& set) {
  if (!set.empty()) return set;
  const QByteArray host = QSysInfo::machineHostName().toUtf8();
  return std::string(host.constData(), static_cast<std::size_t>(host.size()));
}
}  // namespace

struct Application::Parts {
  Parts(PlatformServices& platform, State& state, const std::filesystem::path& folder,
        const ProgramRun::ProgramWrite& writeProgram)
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
        programs(state, platform.clock(), *prompter, folder, discharge, samples, options.meter(), writeProgram),
        dialog(state, dialogPrompter, &window),
        dialogBoxes(platform.makePrompter(dialog, window.runControls())),
        panels{panelRefresh(state, window, kChannels[0]), panelRefresh(state, window, kChannels[1]),
               panelRefresh(state, window, kChannels[2]), panelRefresh(state, window, kChannels[3])},
        lamp(state, window),
        graph(liveRuns, state, &window),
        optionsDialog(state, &window),
        programDialog(
            state, *prompter,
            [folder](Channel ch, const std::optional<StepProgram>& program) {
              return saveChannelProgram(folder, ch, program);
            },
            &window),
        announcer(platform.makeAnnouncer(window)) {
    dialogPrompter.setTarget(dialogBoxes.get());
    samples.addSink(liveRuns);
    wireTestOptions(state, platform.clock(), folder);
    wireNotices(platform, state, folder);
    wireHistory(state, platform.clock(), folder);
    wireStatusPage(state, platform.clock(), folder);
    wireThermometer(platform, folder);
    keeper.setLastSampleOf(lastSampleLine);
    // The journal follows what each load took and what its test has drawn.
    poll.setSettingsTaken([this](Channel ch) { keeper.onSettingsTaken(ch); });
    keeper.setMeter(options.meter());
    // A test's program: the journal keeps where it stands, written at each step change.
    keeper.setPlaceOf([this](Channel ch) { return programs.placeOf(ch); });
    programs.setJournalledPlace([this](Channel ch) { return keeper.journalledPlace(ch); });
    programs.setStepChanged([this](Channel) { keeper.onStepChanged(); });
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
    // 試験プログラム as well.
    QObject::connect(window.actProgram, &QAction::triggered, &programDialog,
                     [this, &state] { programDialog.openFor(dialog.isOpen() ? Channel{state.DialogChannel} : kCh1); });
    QObject::connect(&dialog.programButton(), &QPushButton::clicked, &programDialog,
                     [this, &state] { programDialog.openFor(Channel{state.DialogChannel}); });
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
  // the pulses; a test taken up again goes on from its file's figures. An ended
  // test's result is assembled once and handed to every listener of its end.
  // The results room listens for itself: kelvora-results.txt keeps the result,
  // and once it is kept the graph window shows its figures, as the report reads
  // them; every test taken up again, with 試験条件 or without, shows its whole
  // file there.
  void wireTestOptions(State& state, const Clock& clock, const std::filesystem::path& folder) {
    poll.setReadingStored([this](Channel ch) {
      options.onReadingStored(ch);
      programs.onReadingStored(ch);
    });
    discharge.setSoFarOf([&state, folder](Channel ch) {
      const RunSummary s = replayedFigures(sampleFilePath(folder, state.Run[ch].FileName), keepsResult(state, ch));
      return RunMeter::SoFar{s.capacityAh, s.energyWh};
    });
    discharge.setResultOf([this, &state](Channel ch) {
      return endedTestResult(state, ch, liveRuns, options.meter().ampHours(ch), options.meter().wattHours(ch),
                             samples.firstLine(ch));
    });
    discharge.events().listen([this, &state, &clock, folder](const TestTold& told) {
      const Channel ch = told.channel;
      if (told.event == TestEvent::Resumed) {
        const std::string& name = state.Run[ch].FileName;
        replaySampleFile(liveRuns, ch, sampleFilePath(folder, name), name, keepsResult(state, ch));
      }
      if (!told.result) return;
      if (RunResults(folder).add(*told.result, clock.localNow())) {
        liveRuns.testEnded(ch, *told.result);
      } else {
        prompter->reportError(kResultsSaveError, kAppTitle);
      }
    });
  }

  // A test's end, a channel's alarm and a test that could not be taken up again
  // call the lab's attention as kelvora-notices.txt allows; a damaged file is
  // one box, and every way stays on. Its webhooks get each notice, and a test
  // ended by hand too; a URL refused or not reached is a notice of the list.
  void wireNotices(PlatformServices& platform, const State& state, const std::filesystem::path& folder) {
    const NoticeSettingsReading reading = readNoticeSettings(folder);
    if (!reading.problem.empty()) prompter->reportError(reading.problem, kAppTitle);
    const Clock& clock = platform.clock();
    for (const std::string& refusal : reading.refusals) notices.addNotice(clock.localNow(), refusal);
    eventNotices = std::make_unique<EventNotices>(state, *announcer, reading.switches);
    discharge.events().listen([this](const TestTold& told) { eventNotices->onTestEvent(told.channel, told.event); });
    if (!reading.webhooks.empty()) {
      webhookPoster = platform.makeWebhookPoster(
          [this, &clock](const std::string& text) { notices.addNotice(clock.localNow(), text); });
      eventNotices->setWebhooks(*webhookPoster, clock, options.meter(),
                                WebhookTargets{reading.webhooks, benchName(reading.bench)});
    }
    keeper.setResumeRefused([this](Channel ch) { eventNotices->onResumeRefused(ch); });
  }

  // The history: every test's row in the database of kelvora-history.txt, or
  // in kelvora-history.sqlite beside the samples. The writer's thread tells
  // of a failure and the recovery in the notices and of a cell's earlier
  // capacities in the graph window, each through the event loop.
  void wireHistory(const State& state, const Clock& clock, const std::filesystem::path& folder) {
    const HistorySettingsReading reading = readHistorySettings(folder);
    if (!reading.settings) {
      prompter->reportError(reading.problem + "\n試験の履歴はデータベースに記録されません。", kAppTitle);
      return;
    }
    const HistorySettings settings = *reading.settings;
    // Without the engine's driver nothing would ever be written: said once, at the start.
    if (auto missing = QtSqlConnection::driverProblem(settings.target.engine)) {
      prompter->reportError(*missing + "\n試験の履歴はデータベースに記録されません。", kAppTitle);
      return;
    }
    const std::string bench = benchName(settings.bench);
    historyWriter = std::make_unique<HistoryWriter>(
        [target = settings.target] { return std::make_unique<QtSqlConnection>(target); },
        [this, &clock](const std::string& text) {
          QMetaObject::invokeMethod(
              &window, [this, &clock, text] { notices.addNotice(clock.localNow(), text); }, Qt::QueuedConnection);
        });
    recorder = std::make_unique<HistoryRecorder>(state, clock, folder, bench, *historyWriter, samples);
    recorder->setPastTold([this](Channel ch, const std::string& cell, const std::vector<PastCapacity>& past) {
      QMetaObject::invokeMethod(
          &graph, [this, ch, cell, past] { graph.setPastCapacities(ch, cell, past); }, Qt::QueuedConnection);
    });
    samples.addSink(*recorder);
    discharge.events().listen([this](const TestTold& told) { recorder->onTestEvent(told); });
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

  // The thermometer module of kelvora-thermometer.txt, read on its own cycle
  // apart from the poll; a damaged file is a box, and no temperature is read.
  void wireThermometer(PlatformServices& platform, const std::filesystem::path& folder) {
    const ThermometerSettingsReading reading = readThermometerSettings(folder);
    if (!reading.problem.empty()) prompter->reportError(reading.problem, kAppTitle);
    if (!reading.settings) return;
    const ThermometerSettings& settings = *reading.settings;
    thermometerLink = platform.makeThermometerLink(settings, folder);
    thermometerTimer = platform.makeTimer();
    thermometer = std::make_unique<ThermometerReader>(settings.sensors, settings.cycleMs,
                                                      std::int64_t{settings.frozenAfterS} * 1000, *thermometerLink,
                                                      *thermometerTimer, platform.clock());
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
  ProgramRun programs;
  ForwardingPrompter dialogPrompter;
  SettingsDialog dialog;
  std::unique_ptr<Prompter> dialogBoxes;
  PerChannel<PanelRefresh> panels;
  LampRefresh lamp;
  LiveRuns liveRuns;
  GraphWindow graph;
  TestOptionsDialog optionsDialog;
  ProgramDialog programDialog;
  std::unique_ptr<Announcer> announcer;
  std::unique_ptr<WebhookPoster> webhookPoster;
  std::unique_ptr<EventNotices> eventNotices;
  std::unique_ptr<StatusServer> statusPage;
  std::unique_ptr<ThermometerLink> thermometerLink;
  std::unique_ptr<Timer> thermometerTimer;
  std::unique_ptr<ThermometerReader> thermometer;
  std::unique_ptr<HistoryRecorder> recorder;
  // Last, so it goes first: its thread ends before what it tells of does.
  std::unique_ptr<HistoryWriter> historyWriter;
};

Application::Application(PlatformServices& platform, std::filesystem::path programFolder)
    : platform_(platform), folder_(std::move(programFolder)), writeProgram_(writeProgramFile) {}

Application::~Application() = default;

MainWindow& Application::window() { return parts_->window; }
GraphWindow& Application::graph() { return parts_->graph; }
TestOptionsDialog& Application::testOptionsDialog() { return parts_->optionsDialog; }
ProgramDialog& Application::programDialog() { return parts_->programDialog; }
TrafficLogWindow& Application::trafficLog() { return parts_->trafficLog; }
const TestOptionsRun& Application::testOptionsRun() const { return parts_->options; }
const StatusServer* Application::statusPage() const { return parts_->statusPage.get(); }
const ThermometerReader* Application::thermometer() const { return parts_->thermometer.get(); }

bool Application::start() {
  const InstanceClaim claim = platform_.claimSingleInstance(folder_);
  if (claim == InstanceClaim::HeldByAnotherCopy) return false;
  state_.Tables.fill();
  parts_ = std::make_unique<Parts>(platform_, state_, folder_, writeProgram_);
  Parts& p = *parts_;
  p.window.setCloseHandler([this] {
    if (pulseWaiting() || closeWaitsForPulses()) return false;
    closeHandling();
    return true;
  });
  // A folder that takes no lock file takes no settings or samples either: say so
  // once, before the file procedures report their own failures.
  if (claim == InstanceClaim::FolderNotWritable) p.prompter->reportError(folderNotWritableText(folder_), kAppTitle);

  // CH1 leads the group and has no sync box of its own.
  p.views.sync.setValue(kCh1, 0);
  p.window.panel(kCh1).chkSync->hide();
  state_.Setting[kCh1].Sync = kFalse;

  p.settings.fnc_SystemData_Read();
  p.optionsFile.read();
  // Each channel's step program; a file that cannot be read is one box, and
  // its channel runs without a program.
  ChannelProgramsReading programs = readChannelPrograms(folder_);
  state_.Programs = std::move(programs.programs);
  for (const std::string& problem : programs.problems) p.prompter->reportError(problem, kAppTitle);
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
  closeSignalled_ = true;
  if (pulseWaiting() || closeWaitsForPulses()) return;
  closeNowAfterPulses();
}

bool Application::pulseWaiting() const { return pulseWait_ && pulseWait_->enabled(); }

// Once per program, before the close handling stops the timers: a load in the
// middle of a resistance pulse is sent its test's own current, and the close
// goes on once that push was read back, or after kPulseGiveUpMs. True while it
// waits; the poll goes on meanwhile, which is what reads the push back.
bool Application::closeWaitsForPulses() {
  if (!parts_ || closing_ || pulsesGivenUp_) return false;
  pulsesGivenUp_ = true;
  if (!parts_->options.givePulsesUp()) return false;
  constexpr std::int32_t kLookMs = 50;
  pulseWaitSinceMs_ = platform_.clock().steadyMs();
  pulseWait_ = platform_.makeTimer();
  pulseWait_->setInterval(kLookMs);
  pulseWait_->setHandler([this] {
    if (parts_->options.pulsesGivingUp() && platform_.clock().steadyMs() - pulseWaitSinceMs_ < kPulseGiveUpMs) return;
    pulseWait_->setEnabled(false);
    if (closeSignalled_)
      closeNowAfterPulses();
    else
      requestClose();
  });
  pulseWait_->setEnabled(true);
  return true;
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
  parts_->programDialog.closeWithoutApplying();
  parts_->prompter->whenErrorsClosed([this] { exitOnce(); });
}

}  // namespace kelvora
