/*
 * Answers Inhibit calls on a bus as logind would, handing out a pipe's write end as the lock and
 * recording the read end, where end-of-file shows that every copy of the lock is closed.
 */
#include "logind_stand_in.h"

#include <fcntl.h>
#include <unistd.h>

namespace kelvora::test {
namespace {
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kService = QStringLiteral("org.freedesktop.login1");
}  // namespace

// The record owns the read ends; copies from calls() must not be used after it is gone.
InhibitRecord::~InhibitRecord() {
  for (const InhibitCall& call : calls_) ::close(call.lockEnd);
}

void InhibitRecord::add(InhibitCall call) {
  // Calls are added on the manager's thread while a test reads them from its own.
  const std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<InhibitCall> InhibitRecord::calls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

QDBusUnixFileDescriptor LogindManager::Inhibit(const QString& what, const QString& who, const QString& why,
                                               const QString& mode) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  record_.add({what, who, why, mode, ends[0]});
  // The descriptor object holds a copy of its own; this side keeps none.
  QDBusUnixFileDescriptor lock(ends[1]);
  ::close(ends[1]);
  return lock;
}

LogindStandIn::LogindStandIn(QDBusConnection bus) : bus_(std::move(bus)) {
  thread_.start();
  // Slots run on this thread, so a test can block waiting for their reply.
  manager_.moveToThread(&thread_);
  registered_ =
      bus_.registerObject(kPath, &manager_, QDBusConnection::ExportAllSlots) && bus_.registerService(kService);
}

LogindStandIn::~LogindStandIn() {
  bus_.unregisterService(kService);
  bus_.unregisterObject(kPath);
  thread_.quit();
  thread_.wait();
}

}  // namespace kelvora::test
