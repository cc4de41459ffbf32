#pragma once
#include "app/qt_platform_services.h"

namespace kelvora {

// The program's platform for runs nobody watches (the screenshot and the
// benchmark): every question is answered yes and every message dismissed, so
// start-up starts communication without a click.
class UnattendedServices : public QtPlatformServices {
 public:
  using QtPlatformServices::QtPlatformServices;
  std::unique_ptr<Prompter> makePrompter(QWidget& owner, const std::vector<QWidget*>& keepVisible) override;
};

}  // namespace kelvora
