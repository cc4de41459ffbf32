// A program folder the user cannot write takes no lock file; that is no second copy.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "platform/instance_lock.h"
#include "support/child_process.h"

namespace kelvora {
namespace {
namespace fs = std::filesystem;

TEST(InstanceLockFolder, FolderTheUserCannotWriteIsNotWritableNotAnotherCopy) {
  const test::ChildScratchFolder folder("lock");
  const auto scenario = [&] {
    ASSERT_TRUE(test::becomeUnprivilegedOwnerOf(folder.path()));
    fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    InstanceLock lock(QString::fromStdString(folder.path().string()));
    EXPECT_EQ(lock.tryLock(), InstanceClaim::FolderNotWritable);
    EXPECT_FALSE(fs::exists(folder.path() / "kelvora.lock"));
    fs::permissions(folder.path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(lock.tryLock(), InstanceClaim::Claimed);
  };
  EXPECT_TRUE(test::passesInChild(scenario));
}

}  // namespace
}  // namespace kelvora
