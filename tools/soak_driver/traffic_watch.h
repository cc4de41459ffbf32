#pragma once
#include <cstdint>

#include "core/state.h"

class QListWidget;

namespace kelvora::soak {

// Watches the traffic list: counts the status requests sent to each channel's
// address and the most entries the list ever held.
class TrafficWatch {
 public:
  TrafficWatch(QListWidget& list, const State& state);

  std::int64_t polls(Channel channel) const { return polls_[channel]; }
  std::int64_t totalPolls() const;
  int mostEntries() const { return mostEntries_; }

 private:
  void entryAdded(int row);

  QListWidget& list_;
  const State& state_;
  PerChannel<std::int64_t> polls_;
  int mostEntries_ = 0;
};

}  // namespace kelvora::soak
