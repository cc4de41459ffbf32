#include "results/time_gaps.h"

#include <algorithm>

namespace kelvora {

void GapFinder::add(std::int64_t seconds, std::string_view from, std::string_view to) {
  const std::uint64_t order = added_++;
  if (seconds > 0 && (shortest_ == 0 || seconds < shortest_)) shortest_ = seconds;
  std::size_t slot = kept_.size();
  if (slot == kKept) {
    // Full: a longer interval takes the place of the shortest one kept.
    slot = shortestKept_;
    const std::int64_t dropped = std::min(seconds, kept_[slot].gap.seconds);
    longestDropped_ = std::max(longestDropped_, dropped);
    if (seconds <= kept_[slot].gap.seconds) return;
  } else {
    kept_.emplace_back();
  }
  // Only the intervals kept pay for their stamps.
  kept_[slot] = {order, {std::string(from), std::string(to), seconds}};
  shortestKept_ = static_cast<std::size_t>(
      std::min_element(kept_.begin(), kept_.end(),
                       [](const Kept& a, const Kept& b) { return a.gap.seconds < b.gap.seconds; }) -
      kept_.begin());
}

std::vector<TimeGap> GapFinder::gaps() const {
  std::vector<const Kept*> found;
  for (const Kept& k : kept_)
    if (isGap(k.gap.seconds)) found.push_back(&k);
  std::sort(found.begin(), found.end(), [](const Kept* a, const Kept* b) { return a->order < b->order; });
  std::vector<TimeGap> gaps;
  for (const Kept* k : found) gaps.push_back(k->gap);
  return gaps;
}

bool GapFinder::moreGaps() const { return isGap(longestDropped_); }

}  // namespace kelvora
