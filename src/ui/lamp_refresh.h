#pragma once
#include <QSize>
#include <cstdint>
#include <map>
#include <optional>

#include "core/state.h"

class QLabel;

namespace kelvora {

class MainWindow;

// The 100 ms redraw of the communication lamp and the two counters (tmrgState):
// the lamp is lit while a poll tick runs; the counters show the sequencer step
// and the poll cursor.
class LampRefresh {
 public:
  LampRefresh(const State& state, MainWindow& window);
  void onTimer();

 private:
  struct Counter {
    QLabel& label;
    std::map<std::int16_t, QSize> sizes;  // the label's size for each value shown
    void show(std::int16_t value);
  };

  const State& state_;
  MainWindow& window_;
  std::optional<std::int16_t> shownStep_;  // none until the first refresh
  std::optional<std::int16_t> shownChannel_;
  Counter step_;
  Counter channel_;
};

}  // namespace kelvora
