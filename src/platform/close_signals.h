#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace kelvora {

// Turns the end-of-session signals (SIGTERM, SIGINT, SIGHUP) into a call of
// onClose on the event loop, so the program closes as from its close box.
// The signal handler only writes the signal number into a pipe; the call comes
// from the loop. One instance at a time; the previous handlers come back when it
// is destroyed. On Windows nothing is installed.
class CloseSignals : public QObject {
  Q_OBJECT

 public:
  explicit CloseSignals(std::function<void(int signalNumber)> onClose, QObject* parent = nullptr);
  ~CloseSignals() override;

  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // False when the pipe or the handlers could not be set up.
  bool installed() const { return notifier_ != nullptr; }

 private:
  void readSignals();

  std::function<void(int)> onClose_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kelvora
