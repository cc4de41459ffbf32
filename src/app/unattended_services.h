#pragma once
#include "app/qt_platform_services.h"

namespace kelvora {

// The program's platform for runs nobody watches (the screenshot and the
// benchmark): every question is answered yes and every message dismissed, so
// start-up starts communication without a click. These runs are short and take
// no sleep lock: whether one could be taken depends on the machine (a container
// has no logind), and its message would change their pictures. Nor do they beep or notify.
class UnattendedServices : public QtPlatformServices {
 public:
  using QtPlatformServices::QtPlatformServices;
  std::unique_ptr<Prompter> makePrompter(QWidget& owner, const std::vector<QWidget*>& keepVisible) override;
  std::unique_ptr<SleepGuard> makeSleepGuard() override;
  std::unique_ptr<Announcer> makeAnnouncer(QWidget& window) override;
};

}  // namespace kelvora
