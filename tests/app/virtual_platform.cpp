#include "virtual_platform.h"

#include <QString>

#include "app/forwarding_prompter.h"

namespace kelvora::test {

InstanceClaim VirtualPlatform::claimSingleInstance(const std::filesystem::path& folder) {
  if (claim) return *claim;
  lock_ = std::make_unique<InstanceLock>(QString::fromStdString(folder.string()));
  return lock_->tryLock();
}

std::unique_ptr<Prompter> VirtualPlatform::makePrompter(QWidget& owner) {
  owners.push_back(&owner);
  auto boxes = std::make_unique<ForwardingPrompter>();
  boxes->setTarget(&prompter);
  return boxes;
}

}  // namespace kelvora::test
