#pragma once
#include <string>
#include <utility>

#include "core/step_program.h"

namespace kelvora::test {

// Steps and ends written as the tests' tables need them, every field named
// that differs from its default.

inline StepEnd atMost(StepQuantity quantity, double value, StepAction action = StepAction::Next,
                      std::string target = {}) {
  return {quantity, StepComparison::AtMost, value, action, std::move(target)};
}

inline StepEnd atLeast(StepQuantity quantity, double value, StepAction action = StepAction::Next,
                       std::string target = {}) {
  return {quantity, StepComparison::AtLeast, value, action, std::move(target)};
}

class StepMaker {
 public:
  explicit StepMaker(StepKind kind, double value = 0) {
    step_.kind = kind;
    step_.value = value;
  }
  StepMaker& label(std::string label) {
    step_.label = std::move(label);
    return *this;
  }
  StepMaker& cRate() {
    step_.cRate = true;
    return *this;
  }
  StepMaker& seconds(double seconds) {
    step_.seconds = seconds;
    return *this;
  }
  StepMaker& target(std::string target) {
    step_.target = std::move(target);
    return *this;
  }
  StepMaker& until(StepEnd until) {
    step_.until = std::move(until);
    return *this;
  }
  StepMaker& end(StepEnd end) {
    step_.ends.push_back(std::move(end));
    return *this;
  }
  operator Step() const { return step_; }  // NOLINT: a maker stands for its step

 private:
  Step step_;
};

}  // namespace kelvora::test
