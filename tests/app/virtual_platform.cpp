#include "virtual_platform.h"

#include <QString>

namespace kelvora::test {

namespace {
// Every window's boxes go to the one scripted prompter.
class ForwardingPrompter : public Prompter {
 public:
  explicit ForwardingPrompter(Prompter& to) : to_(to) {}
  bool askYesNo(const std::string& text, const std::string& caption) override { return to_.askYesNo(text, caption); }
  void showMessage(const std::string& text, const std::string& caption) override { to_.showMessage(text, caption); }

 private:
  Prompter& to_;
};
}  // namespace

bool VirtualPlatform::claimSingleInstance(const std::filesystem::path& folder) {
  lock_ = std::make_unique<QLockFile>(QString::fromStdString((folder / "kelvora.lock").string()));
  return lock_->tryLock(0);
}

std::unique_ptr<Prompter> VirtualPlatform::makePrompter(QWidget&) {
  return std::make_unique<ForwardingPrompter>(prompter);
}

}  // namespace kelvora::test
