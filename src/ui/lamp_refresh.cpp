#include "ui/lamp_refresh.h"

#include <QLabel>
#include <QString>

#include "core/numbers.h"
#include "ui/main_window.h"
#include "ui/shapes.h"

namespace kelvora {

// A counter is sized to its text, as it grows or shrinks. The counters change
// several times a second and measuring a text is the costly part, so each value's
// size is measured once.
void LampRefresh::Counter::show(std::int16_t value) {
  label.setText(QString::fromStdString(formatNumber(std::int64_t{value}, Pattern::Whole)));
  const auto known = sizes.find(value);
  if (known != sizes.end()) {
    label.resize(known->second);
    return;
  }
  label.adjustSize();
  sizes.emplace(value, label.size());
}

LampRefresh::LampRefresh(const State& state, MainWindow& window)
    : state_(state), window_(window), step_{*window.lblComStep, {}}, channel_{*window.lblComCH, {}} {}

void LampRefresh::onTimer() {
  if (isTrue(state_.TickBusy)) window_.shpComStatus->setLit(true);
  if (isFalse(state_.TickBusy)) window_.shpComStatus->setLit(false);
  if (shownStep_ != state_.SeqStep) step_.show(*(shownStep_ = state_.SeqStep));
  if (shownChannel_ != state_.ComChannel) channel_.show(*(shownChannel_ = state_.ComChannel));
}

}  // namespace kelvora
