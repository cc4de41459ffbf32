#pragma once
#include <QMessageBox>
#include <QPointer>
#include <vector>

namespace kelvora {

// A message box that opens beside its owner's window (boxPlace) where it hides
// none of `keepVisible`, the owner's controls that must stay in sight, and no
// other open dialog or box; it opens above the other windows. It is placed
// again when the owner's window is shown or moves (a box opened before the
// window first showed goes beside it where it appears) and when the box grows
// (a count of later failures).
class PlacedBox : public QMessageBox {
 public:
  PlacedBox(Icon icon, const QString& caption, const QString& text, QWidget* owner,
            std::vector<QPointer<QWidget>> keepVisible);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QPointer<QWidget> ownerWindow_;
  std::vector<QPointer<QWidget>> keepVisible_;
};

}  // namespace kelvora
