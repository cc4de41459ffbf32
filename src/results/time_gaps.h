#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// A stretch between two neighbouring lines far longer than the file's sample
// period: the program was stopped, the PC slept, or lines were lost. The figures
// still integrate across it, since the load may have kept drawing current.
struct TimeGap {
  std::string from;  // "YYYY/MM/DD hh:mm:ss" of the line before it
  std::string to;    // and of the line after it
  std::int64_t seconds = 0;
  bool operator==(const TimeGap&) const = default;
};

// Finds the gaps of a file line by line in bounded memory. The sample period is
// taken as the shortest interval between lines, which is only known at the end,
// so the longest intervals are kept as they come (kKept of them) and judged at
// the end: a gap is an interval longer than kPeriods sample periods.
class GapFinder {
 public:
  static constexpr std::size_t kKept = 20;
  static constexpr std::int64_t kPeriods = 10;

  // One counted interval between the lines stamped from and to.
  void add(std::int64_t seconds, std::string_view from, std::string_view to);

  // The shortest interval longer than zero; 0 before there is one.
  std::int64_t samplePeriod() const { return shortest_; }
  // The gaps among the kept intervals, in the order of the file.
  std::vector<TimeGap> gaps() const;
  // True when gaps were left out because more than kKept intervals were longer.
  bool moreGaps() const;

 private:
  bool isGap(std::int64_t seconds) const { return shortest_ > 0 && seconds > kPeriods * shortest_; }

  struct Kept {
    std::uint64_t order;  // position in the file, to list the gaps in order
    TimeGap gap;
  };
  std::vector<Kept> kept_;
  std::size_t shortestKept_ = 0;  // index of the shortest interval kept
  std::uint64_t added_ = 0;
  std::int64_t shortest_ = 0;
  std::int64_t longestDropped_ = 0;  // the longest interval no longer kept
};

}  // namespace kelvora
