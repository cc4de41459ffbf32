#include "ui/kept_place.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/window_beside.h"

namespace kelvora {

void KeptPlace::open() {
  const QWidget* owner = window_.parentWidget();
  if (!window_.isVisible() && (place_ || owner)) {
    // The frame the window manager adds: the owner's, known also before this
    // window was ever shown.
    const QSize frame = owner ? owner->frameGeometry().size() - owner->geometry().size() : QSize(0, 0);
    QRect framed;
    if (place_) {
      const QScreen* screen = QGuiApplication::screenAt(place_->center());
      if (!screen) screen = owner ? owner->screen() : window_.screen();
      framed = intoScreen(QRect(place_->topLeft(), place_->size() + frame), screen->availableGeometry());
    } else {
      framed = besideOwner(window_.size() + frame, window_.minimumSizeHint().expandedTo(window_.minimumSize()) + frame,
                           owner->frameGeometry(), owner->screen()->availableGeometry());
    }
    window_.move(framed.topLeft());
    window_.resize(framed.size() - frame);
  }
  window_.show();
  window_.raise();
  window_.activateWindow();
}

std::optional<QRect> KeptPlace::place() const {
  if (window_.isVisible()) return QRect(window_.pos(), window_.size());
  return place_;
}

}  // namespace kelvora
