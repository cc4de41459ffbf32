#pragma once
#include <QLockFile>
#include <QString>

#include "core/instance_claim.h"

namespace kelvora {

// Keeps a second copy of the program from running on the same program folder:
// a lock file there, held for the life of this object. A lock left by a copy
// that died is taken over.
class InstanceLock {
 public:
  explicit InstanceLock(const QString& programFolder, const QString& fileName = QStringLiteral("kelvora.lock"));
  // HeldByAnotherCopy only while another living process holds the lock; a lock
  // file that cannot be made at all (a folder the user cannot write) is
  // FolderNotWritable, which is no reason to stop.
  InstanceClaim tryLock();
  bool isLocked() const { return file_.isLocked(); }

 private:
  QLockFile file_;
};

}  // namespace kelvora
