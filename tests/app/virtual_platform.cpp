#include "virtual_platform.h"

#include <QString>

#include "app/forwarding_prompter.h"
#include "platform/qt_prompter.h"

namespace kelvora::test {

InstanceClaim VirtualPlatform::claimSingleInstance(const std::filesystem::path& folder) {
  if (claim) return *claim;
  lock_ = std::make_unique<InstanceLock>(QString::fromStdString(folder.string()));
  return lock_->tryLock();
}

std::unique_ptr<Prompter> VirtualPlatform::makePrompter(QWidget& owner, const std::vector<QWidget*>& keepVisible) {
  owners.push_back(&owner);
  if (realBoxes) return std::make_unique<QtPrompter>(&owner, keepVisible);
  auto boxes = std::make_unique<ForwardingPrompter>();
  boxes->setTarget(&prompter);
  return boxes;
}

namespace {
// The program's link to the one VirtualThermometer of the platform.
class ThermometerHandle : public ThermometerLink {
 public:
  explicit ThermometerHandle(ThermometerLink& module) : module_(module) {}
  void readInputRegisters(std::uint16_t first, std::uint16_t count, Reply reply) override {
    module_.readInputRegisters(first, count, std::move(reply));
  }

 private:
  ThermometerLink& module_;
};
}  // namespace

std::unique_ptr<ThermometerLink> VirtualPlatform::makeThermometerLink(const ThermometerSettings& settings,
                                                                      const std::filesystem::path&) {
  thermometerSettings = settings;
  return std::make_unique<ThermometerHandle>(thermometer);
}

}  // namespace kelvora::test
