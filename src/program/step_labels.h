#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/step_program.h"

namespace kelvora {

// The steps of a program by their labels, for the goto and loop targets: a
// label taken twice finds its first step; an empty label finds none.
class StepLabels {
 public:
  explicit StepLabels(const std::vector<Step>& steps);
  std::optional<std::size_t> find(std::string_view label) const;

 private:
  std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace kelvora
