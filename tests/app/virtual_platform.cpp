#include "virtual_platform.h"

#include <QString>

#include "app/forwarding_prompter.h"

namespace kelvora::test {

bool VirtualPlatform::claimSingleInstance(const std::filesystem::path& folder) {
  lock_ = std::make_unique<QLockFile>(QString::fromStdString((folder / "kelvora.lock").string()));
  return lock_->tryLock(0);
}

std::unique_ptr<Prompter> VirtualPlatform::makePrompter(QWidget& owner) {
  owners.push_back(&owner);
  auto boxes = std::make_unique<ForwardingPrompter>();
  boxes->setTarget(&prompter);
  return boxes;
}

}  // namespace kelvora::test
