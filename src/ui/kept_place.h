#pragma once
#include <QRect>
#include <QWidget>

#include <optional>

namespace kelvora {

// Where a window of its own, owned by the main window, opens and was: the first
// time beside its owner (besideOwner), afterwards where it was closed or the
// place kept from an earlier run, at that size; either way inside the free area
// of a screen. The window tells it when it hides.
class KeptPlace {
 public:
  explicit KeptPlace(QWidget& window) : window_(window) {}

  // Shows the window, raised and active, at its place.
  void open();
  // Where the window is, or was when last hidden: its frame's top left and its
  // size; nothing before it was first opened or given a place.
  std::optional<QRect> place() const;
  // Where the next open puts it: a place kept from an earlier run.
  void setPlace(const QRect& place) { place_ = place; }
  // From the window's hideEvent: the place it had.
  void hidden() { place_ = QRect(window_.pos(), window_.size()); }

 private:
  QWidget& window_;
  std::optional<QRect> place_;
};

}  // namespace kelvora
