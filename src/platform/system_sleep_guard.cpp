#include "platform/system_sleep_guard.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/logind_sleep_guard.h"
#endif

namespace kelvora {

#ifdef _WIN32
namespace {
// While the thread's execution state asks for the system, Windows does not sleep
// on idle. The state belongs to the calling thread: the program calls from its
// one event loop thread.
class ExecutionStateGuard : public SleepGuard {
 public:
  std::optional<std::string> setHeld(bool held) override {
    if (held == held_) return std::nullopt;
    held_ = held;
    const EXECUTION_STATE state = held ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS;
    if (SetThreadExecutionState(state) != 0 || !held) return std::nullopt;
    return "スリープ防止を設定できません (SetThreadExecutionState)";
  }

 private:
  bool held_ = false;
};
}  // namespace

std::unique_ptr<SleepGuard> makeSystemSleepGuard() { return std::make_unique<ExecutionStateGuard>(); }
#else
std::unique_ptr<SleepGuard> makeSystemSleepGuard() {
  return std::make_unique<LogindSleepGuard>(QDBusConnection::systemBus());
}
#endif

}  // namespace kelvora
