#include "app/unattended_services.h"

namespace kelvora {

namespace {
class YesPrompter : public Prompter {
 public:
  bool askYesNo(const std::string&, const std::string&) override { return true; }
  bool askYesNoDefaultNo(const std::string&, const std::string&) override { return true; }
  void showMessage(const std::string&, const std::string&) override {}
  void reportError(const std::string&, const std::string&) override {}
  void whenErrorsClosed(std::function<void()> done) override { done(); }
  void closeErrors() override {}
};

class NoSleepGuard : public SleepGuard {
 public:
  std::optional<std::string> setHeld(bool) override { return std::nullopt; }
};

class SilentAnnouncer : public Announcer {
 public:
  void sound() override {}
  void alertWindow() override {}
  void notify(const std::string&, const std::string&) override {}
};
}  // namespace

std::unique_ptr<Prompter> UnattendedServices::makePrompter(QWidget&, const std::vector<QWidget*>&) {
  return std::make_unique<YesPrompter>();
}

std::unique_ptr<SleepGuard> UnattendedServices::makeSleepGuard() { return std::make_unique<NoSleepGuard>(); }

std::unique_ptr<Announcer> UnattendedServices::makeAnnouncer(QWidget&) { return std::make_unique<SilentAnnouncer>(); }

}  // namespace kelvora
