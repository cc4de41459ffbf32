#pragma once
#include <QObject>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace kelvora {

// Runs a box's check when the box loses the focus. Watching FocusOut (rather
// than editingFinished) means a box left by a click on a button has been checked
// before the button's click is handled. The focus lost to the box's own context
// menu does not count: the operator is still editing.
class FocusOutFilter : public QObject {
 public:
  using QObject::QObject;
  void watch(QWidget* box, std::function<void()> onLeft);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::pair<QObject*, std::function<void()>>> watched_;
};

}  // namespace kelvora
