#include "ui/dialog_focus_filter.h"

#include <QFocusEvent>
#include <QWidget>

namespace kelvora {

void FocusOutFilter::watch(QWidget* box, std::function<void()> onLeft) {
  watched_.emplace_back(box, std::move(onLeft));
  box->installEventFilter(this);
}

bool FocusOutFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
  for (const auto& [box, onLeft] : watched_)
    if (box == watched) onLeft();
  return false;
}

}  // namespace kelvora
