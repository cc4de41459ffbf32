#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sleep_guard.h"

namespace kelvora::test {

// A sleep guard that records what the program asked of it: every value given to
// setHeld in order, and whether the lock stands. With `refusal` set, taking the
// lock fails with that message, as on a machine without logind; the rules of
// SleepGuard hold as for the real ones (a value given again changes nothing, one
// message per failed attempt).
class RecordingSleepGuard : public SleepGuard {
 public:
  std::optional<std::string> setHeld(bool held) override {
    calls_.push_back(held);
    if (held == requested_) return std::nullopt;
    requested_ = held;
    if (held && refusal) return refusal;
    held_ = held;
    return std::nullopt;
  }

  // A guard for the program to own that acts on this one, which the test keeps.
  std::unique_ptr<SleepGuard> handle() {
    class Handle : public SleepGuard {
     public:
      explicit Handle(RecordingSleepGuard& guard) : guard_(guard) {}
      std::optional<std::string> setHeld(bool held) override { return guard_.setHeld(held); }

     private:
      RecordingSleepGuard& guard_;
    };
    return std::make_unique<Handle>(*this);
  }

  bool held() const { return held_; }
  const std::vector<bool>& calls() const { return calls_; }

  std::optional<std::string> refusal;

 private:
  bool requested_ = false;
  bool held_ = false;
  std::vector<bool> calls_;
};

}  // namespace kelvora::test
