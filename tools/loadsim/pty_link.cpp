/*
 * Creates a pseudo-terminal pair and publishes the slave's device name as a symbolic link. open()
 * takes its steps in order and undoes a partial result through vanish(), which accepts any
 * half-open state and may run twice. After that, open() can start afresh with a new pair.
 */
#include "loadsim/pty_link.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace kelvora::loadsim {
namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The target of the symbolic link at path, or empty when it is none.
std::string linkTarget(const std::string& path) {
  std::array<char, 4096> buf{};
  const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

bool PtyLink::open(std::string& error) {
  if (isOpen()) return true;
  struct stat st {};
  if (::lstat(linkPath_.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = linkPath_ + " exists and is not a symbolic link";
      return false;
    }
    ::unlink(linkPath_.c_str());
  }
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) {
    error = systemError("posix_openpt");
    return false;
  }
  const char* name = nullptr;
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || (name = ::ptsname(master_)) == nullptr) {
    error = systemError("pseudo-terminal");
    // The message is built first because vanish() makes calls that can change errno.
    vanish();
    return false;
  }
  slaveName_ = name;
  slaveHold_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct termios raw {};
  if (slaveHold_ < 0 || ::tcgetattr(slaveHold_, &raw) != 0) {
    error = systemError(slaveName_);
    vanish();
    return false;
  }
  ::cfmakeraw(&raw);
  ::tcsetattr(slaveHold_, TCSANOW, &raw);
  // Linked last, so the path appears only after raw mode has been requested.
  if (::symlink(slaveName_.c_str(), linkPath_.c_str()) != 0) {
    error = systemError("symlink " + linkPath_);
    vanish();
    return false;
  }
  return true;
}

void PtyLink::vanish() {
  // After open() refuses a regular file, slaveName_ and linkTarget() are both empty; without the
  // first test they would match and that file would be unlinked.
  if (!slaveName_.empty() && linkTarget(linkPath_) == slaveName_) ::unlink(linkPath_.c_str());
  if (slaveHold_ >= 0) ::close(slaveHold_);
  if (master_ >= 0) ::close(master_);
  slaveHold_ = -1;
  master_ = -1;
  slaveName_.clear();
}

}  // namespace kelvora::loadsim
