#include "ui/lamp_refresh.h"

#include <QLabel>
#include <QString>

#include "core/numbers.h"
#include "ui/main_window.h"
#include "ui/widget_updates.h"

namespace kelvora {

namespace {
// A counter is sized to its text, as it grows or shrinks.
void showCount(QLabel& label, std::int16_t value) {
  label.setText(QString::fromStdString(formatNumber(std::int64_t{value}, Pattern::Whole)));
  label.adjustSize();
}
}  // namespace

LampRefresh::LampRefresh(const State& state, MainWindow& window) : state_(state), window_(window) {}

void LampRefresh::onTimer() {
  if (isTrue(state_.TickBusy)) setShownIfChanged(*window_.shpComStatus, true);
  if (isFalse(state_.TickBusy)) setShownIfChanged(*window_.shpComStatus, false);
  if (shownStep_ != state_.SeqStep) showCount(*window_.lblComStep, *(shownStep_ = state_.SeqStep));
  if (shownChannel_ != state_.ComChannel) showCount(*window_.lblComCH, *(shownChannel_ = state_.ComChannel));
}

}  // namespace kelvora
