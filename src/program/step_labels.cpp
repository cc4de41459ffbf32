/*
 * Indexes a program's labelled steps once, so that each lookup searches the map; the positions
 * found count from 0.
 */
#include "program/step_labels.h"

namespace kelvora {

StepLabels::StepLabels(const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (!steps[i].label.empty()) index_.try_emplace(steps[i].label, i);
}

std::optional<std::size_t> StepLabels::find(std::string_view label) const {
  const auto found = index_.find(label);
  if (found == index_.end()) return std::nullopt;
  return found->second;
}

}  // namespace kelvora
