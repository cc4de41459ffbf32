#include "platform/instance_lock.h"

#include <QDir>

namespace kelvora {

InstanceLock::InstanceLock(const QString& programFolder, const QString& fileName)
    : file_(QDir(programFolder).filePath(fileName)) {
  // Staleness by age alone would hand the lock of a copy that has run for a while
  // to a second copy; only a holder that no longer runs makes a lock stale.
  file_.setStaleLockTime(0);
}

InstanceClaim InstanceLock::tryLock() {
  if (file_.isLocked() || file_.tryLock(0)) return InstanceClaim::Claimed;
  return file_.error() == QLockFile::LockFailedError ? InstanceClaim::HeldByAnotherCopy
                                                     : InstanceClaim::FolderNotWritable;
}

}  // namespace kelvora
