#include "history/history_test.h"

namespace kelvora {

std::string_view stateText(TestState state) { return state == TestState::Running ? "running" : "complete"; }

std::optional<TestState> stateOf(std::string_view text) {
  if (text == "running") return TestState::Running;
  if (text == "complete") return TestState::Complete;
  return std::nullopt;
}

}  // namespace kelvora
