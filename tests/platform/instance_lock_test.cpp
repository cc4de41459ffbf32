/*
 * Claims a lock file in a scratch folder through several InstanceLock objects, checking that a
 * live holder shuts others out and that a file left by a dead process does not.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QSysInfo>

#include "support/qt_scratch_folder.h"

extern char** environ;

namespace kelvora {
namespace {

// The pid of a process that has exited and been reaped.
qint64 deadPid() {
  pid_t pid = 0;
  char name[] = "/bin/true";
  char* argv[] = {name, nullptr};
  // The -1 stops the calling test at its check for a positive pid.
  if (posix_spawn(&pid, name, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  // Without reaping, the child would stay a zombie and its pid would still count as existing.
  waitpid(pid, &status, 0);
  return pid;
}

TEST(InstanceLockTest, SecondCopyIsRefusedUntilTheFirstEnds) {
  const test::QtScratchFolder folder;
  auto first = std::make_unique<InstanceLock>(folder.path());
  ASSERT_EQ(first->tryLock(), InstanceClaim::Claimed);
  EXPECT_TRUE(QFile::exists(folder.filePath("kelvora.lock")));

  InstanceLock second(folder.path());
  EXPECT_EQ(second.tryLock(), InstanceClaim::HeldByAnotherCopy);
  EXPECT_FALSE(second.isLocked());

  // Destroying the holder releases the lock, and the same second object may then try again.
  first.reset();
  EXPECT_EQ(second.tryLock(), InstanceClaim::Claimed);
}

TEST(InstanceLockTest, LockOfACopyThatDiedIsTakenOver) {
  const test::QtScratchFolder folder;
  const qint64 pid = deadPid();
  ASSERT_GT(pid, 0);
  {
    // What a copy that was killed leaves behind: its pid, name and host.
    QFile stale(folder.filePath("kelvora.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(pid) + "\nkelvora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  InstanceLock lock(folder.path());
  EXPECT_EQ(lock.tryLock(), InstanceClaim::Claimed);
}

}  // namespace
}  // namespace kelvora
