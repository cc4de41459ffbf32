/*
 * Turns signals into bytes in a pipe, because a handler may call only async-signal-safe functions
 * such as write.
 */
#include "loadsim/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace kelvora::loadsim {
namespace {

int gPipe[2] = {-1, -1};

extern "C" void onQuitSignal(int signalNumber) {
  // write can change the errno that the interrupted code is about to check.
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // When the pipe is full the byte is dropped, but those waiting already keep it readable.
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

int installQuitSignals() {
  if (gPipe[0] >= 0) return gPipe[0];
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  return gPipe[0];
}

}  // namespace kelvora::loadsim
