#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace kelvora::test {

// The visible message boxes showing `text`.
inline std::vector<QMessageBox*> openBoxesWithText(const QString& text) {
  std::vector<QMessageBox*> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible() && box->text() == text) out.push_back(box);
  }
  return out;
}

// The visible box showing `text`; nullptr when there is none.
inline QMessageBox* openBox(const QString& text) {
  const std::vector<QMessageBox*> boxes = openBoxesWithText(text);
  return boxes.empty() ? nullptr : boxes.front();
}

// At the next turn of the event loop, which a modal box runs: `act` on the
// box showing `text`, which it must close or answer. Without that box, a test
// failure, and the modal box open is closed so that its call returns.
inline void whenOpen(const QString& text, std::function<void(QMessageBox&)> act) {
  QTimer::singleShot(0, [text, act = std::move(act)] {
    if (QMessageBox* box = openBox(text)) {
      act(*box);
      return;
    }
    ADD_FAILURE() << "no box " << text.toStdString();
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
}

// Clicks the button of that caption in a box.
inline void clickButton(QMessageBox& box, const QString& caption) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == caption) button->click();
}

// A widget's rectangle on the screen, to hold against a box's frame.
inline QRect globalRect(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

}  // namespace kelvora::test
