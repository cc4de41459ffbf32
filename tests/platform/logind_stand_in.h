#pragma once
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QThread>
#include <mutex>
#include <vector>

namespace kelvora::test {

// One Inhibit call as the stand-in got it. lockEnd is the read end of the pipe
// whose write end went back as the lock: it reads end-of-file once the caller
// closed its descriptor.
struct InhibitCall {
  QString what, who, why, mode;
  int lockEnd;
};

// What the stand-in's thread records and the test reads.
class InhibitRecord {
 public:
  ~InhibitRecord();
  void add(InhibitCall call);
  std::vector<InhibitCall> calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<InhibitCall> calls_;
};

// The Manager object, living in the stand-in's thread.
class LogindManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  explicit LogindManager(InhibitRecord& record) : record_(record) {}

 public slots:
  // Records the call and hands back the write end of a new pipe.
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);
  // Answers once every call before it has been answered and its reply, with the
  // descriptor in it, has left this side: after it, only the caller holds a lock.
  void Settle() {}

 private:
  InhibitRecord& record_;
};

// logind's Manager as far as the sleep guard uses it, as org.freedesktop.login1
// at /org/freedesktop/login1 on the given bus. Its calls are answered in a thread
// of its own, so that a caller on this process's event loop thread may block.
class LogindStandIn {
 public:
  explicit LogindStandIn(QDBusConnection bus);
  ~LogindStandIn();
  LogindStandIn(const LogindStandIn&) = delete;
  LogindStandIn& operator=(const LogindStandIn&) = delete;

  // False when the name or the object could not be registered.
  bool registered() const { return registered_; }
  std::vector<InhibitCall> calls() const { return record_.calls(); }

 private:
  QDBusConnection bus_;
  InhibitRecord record_;
  QThread thread_;
  LogindManager manager_{record_};
  bool registered_ = false;
};

}  // namespace kelvora::test
