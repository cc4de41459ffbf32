#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/platform_services.h"
#include "core/state.h"
#include "core/timer.h"

namespace kelvora {

class GraphWindow;
class MainWindow;
class ProgramDialog;
class StatusServer;
class TestOptionsDialog;
class TestOptionsRun;
class ThermometerReader;
class TrafficLogWindow;

// The program: its state, the main window and every part that works on them,
// wired as the window's load (start) and close handling describe.
class Application {
 public:
  Application(PlatformServices& platform, std::filesystem::path programFolder);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Start-up, ending with the window shown. False when another copy runs: then
  // nothing was read, asked, shown or written. A program folder that takes no
  // lock is no other copy: the program starts and says the folder is not writable.
  bool start();

  // Runs once the close handling has written the settings and every error box
  // is closed (after closeNow, at once); main() ends the event loop here.
  void setExitHandler(std::function<void()> handler) { onExit_ = std::move(handler); }
  // A request to close the main window from outside it; runs the same close
  // handling as the window's close box.
  void requestClose();
  // The close of the close signals: the same close handling, after which the
  // program ends at once, also while an error box still waits for its OK (a
  // signal comes when nobody may be there to answer it). Before either close, a
  // load in the middle of a resistance pulse is sent its test's own current, and
  // the close waits on the event loop for that push's read-back, at most
  // kPulseGiveUpMs.
  void closeNow();
  static constexpr std::int32_t kPulseGiveUpMs = 1000;

  // Writes a test's program beside its sample file as it runs (<base>_program.txt):
  // the error's text, or nothing. Set before start(); the program's own writes the
  // program text's file.
  using ProgramWrite = std::function<std::optional<std::string>(const std::filesystem::path&, const StepProgram&)>;
  void setProgramWrite(ProgramWrite write) { writeProgram_ = std::move(write); }

  State& state() { return state_; }
  MainWindow& window();
  // The graph window (表示 > グラフ); hidden until opened.
  GraphWindow& graph();
  // The 試験条件 dialog (表示 > 試験条件, the settings dialog's 試験条件...).
  TestOptionsDialog& testOptionsDialog();
  // The 試験プログラム dialog (表示 > 試験プログラム, the settings dialog's 試験プログラム...).
  ProgramDialog& programDialog();
  // The 通信ログ window (表示 > 通信ログ): the notices and the traffic list; hidden
  // until opened.
  TrafficLogWindow& trafficLog();
  // The 試験条件 at run time: the run meters, the further ends, the pulses.
  const TestOptionsRun& testOptionsRun() const;
  // The status page's server; none while kelvora-status-page.txt keeps it off
  // or it could not listen.
  const StatusServer* statusPage() const;
  // The thermometer module's reader, with the latest reading of each sensor;
  // none without kelvora-thermometer.txt or with a damaged one.
  const ThermometerReader* thermometer() const;

 private:
  struct Parts;
  void restoreSwitches();
  void startDisplayTimers();
  void closeHandling();
  void exitOnce();
  bool pulseWaiting() const;
  bool closeWaitsForPulses();
  void closeNowAfterPulses();

  PlatformServices& platform_;
  std::filesystem::path folder_;
  State state_;
  std::unique_ptr<Parts> parts_;  // made by start() once this copy runs alone
  std::function<void()> onExit_;
  ProgramWrite writeProgram_;
  std::unique_ptr<Timer> pulseWait_;  // runs while the close waits for the pulses' push-back
  std::int64_t pulseWaitSinceMs_ = 0;
  bool pulsesGivenUp_ = false;
  bool closeSignalled_ = false;
  bool closing_ = false;
  bool exited_ = false;
};

}  // namespace kelvora
