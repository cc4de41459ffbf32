#include "platform/close_signals.h"

#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#endif

namespace kelvora {

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

// The self-pipe; the handler may touch nothing else.
int gPipe[2] = {-1, -1};
std::array<struct sigaction, kCloseSignals.size()> gPrevious{};

extern "C" void onCloseSignal(int signalNumber) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // A full pipe already holds a close request; dropping this one loses nothing.
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = savedErrno;
}

bool openPipe() {
  if (::pipe(gPipe) != 0) return false;
  for (int fd : gPipe) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  return true;
}

void closePipe() {
  for (int& fd : gPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace
#endif

CloseSignals::CloseSignals(std::function<void(int)> onClose, QObject* parent)
    : QObject(parent), onClose_(std::move(onClose)) {
#ifdef Q_OS_UNIX
  if (gPipe[0] >= 0 || !openPipe()) return;
  notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &CloseSignals::readSignals);
  struct sigaction action {};
  action.sa_handler = onCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) ::sigaction(kCloseSignals[i], &action, &gPrevious[i]);
#endif
}

CloseSignals::~CloseSignals() {
#ifdef Q_OS_UNIX
  if (!notifier_) return;
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) ::sigaction(kCloseSignals[i], &gPrevious[i], nullptr);
  notifier_.reset();
  closePipe();
#endif
}

void CloseSignals::readSignals() {
#ifdef Q_OS_UNIX
  // Signals that came together make one close request. The call comes last: the
  // close handling may destroy this object.
  unsigned char first = 0;
  unsigned char byte = 0;
  while (::read(gPipe[0], &byte, 1) == 1) {
    if (first == 0) first = byte;
  }
  if (first != 0 && onClose_) onClose_(first);
#endif
}

}  // namespace kelvora
