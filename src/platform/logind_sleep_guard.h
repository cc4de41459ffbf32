#pragma once
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include "core/sleep_guard.h"

namespace kelvora {

// The sleep guard of a Linux desktop: an inhibitor lock ("sleep:idle", mode
// "block") taken from logind's Manager over D-Bus. logind hands back a file
// descriptor and keeps the lock while it is open; letting go closes it. The bus
// is the system bus in the program; tests hand in a bus of their own.
class LogindSleepGuard : public SleepGuard {
 public:
  explicit LogindSleepGuard(QDBusConnection bus);

  std::optional<std::string> setHeld(bool held) override;

 private:
  QDBusConnection bus_;
  bool held_ = false;
  // The lock itself: the last copy of the descriptor closes it when it goes.
  QDBusUnixFileDescriptor lock_;
};

}  // namespace kelvora
