#include "program/program_preview.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "program/step_labels.h"
#include "program/step_words.h"

namespace kelvora {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// Steps and loop turns walked at most, so a loop that goes back to itself ends too.
constexpr std::size_t kMostTurns = 10 * kPreviewMostSegments;

// The test's figures at a step's start, where they are known.
struct TestSoFar {
  double sec = 0;
  std::optional<double> ah = 0;
  std::optional<double> wh = 0;
};

// When a quantity that is `start` at the step's start and grows by `perHour`
// meets `end`: seconds after the step's start, kNever, or nothing when it
// cannot be told. The quantities an end looks at never fall within a step.
std::optional<double> metAfter(const StepEnd& end, std::optional<double> start, std::optional<double> perHour) {
  if (!start) return std::nullopt;
  if (end.comparison == StepComparison::AtMost) return *start <= end.value ? 0 : kNever;
  if (*start >= end.value) return 0;
  if (!perHour) return std::nullopt;
  if (*perHour <= 0) return kNever;
  return (end.value - *start) / *perHour * 3600;
}

struct Rates {
  std::optional<double> amps;
  std::optional<double> watts;
};

Rates ratesOf(const Step& step, double ratedAh) {
  switch (step.kind) {
    case StepKind::CC: return {stepAmps(step, ratedAh), std::nullopt};
    case StepKind::CP: return {std::nullopt, step.value};
    case StepKind::Rest: return {0.0, 0.0};
    case StepKind::Pulse: return {stepAmps(step, ratedAh), std::nullopt};
    case StepKind::CR:
    case StepKind::Loop: return {};
  }
  return {};
}

double levelOf(const Step& step, double ratedAh) {
  if (step.kind == StepKind::CC || step.kind == StepKind::Pulse) return stepAmps(step, ratedAh);
  return step.kind == StepKind::Rest ? 0 : step.value;
}

std::optional<double> endMetAfter(const StepEnd& end, const Rates& rates, const TestSoFar& test) {
  switch (end.quantity) {
    case StepQuantity::StepTime: return metAfter(end, 0.0, 3600.0);
    case StepQuantity::StepAh: return metAfter(end, 0.0, rates.amps);
    case StepQuantity::StepWh: return metAfter(end, 0.0, rates.watts);
    case StepQuantity::TestAh: return metAfter(end, test.ah, rates.amps);
    case StepQuantity::TestWh: return metAfter(end, test.wh, rates.watts);
    case StepQuantity::Voltage:
    case StepQuantity::VoltageDrop:
    case StepQuantity::VoltageSlope: return std::nullopt;
  }
  return std::nullopt;
}

// Whether a loop's condition holds as the loop is reached; nothing when that
// cannot be told (only the test's figures can be).
std::optional<bool> holdsNow(const StepEnd& end, const TestSoFar& test) {
  const std::optional<double> now = end.quantity == StepQuantity::TestAh   ? test.ah
                                    : end.quantity == StepQuantity::TestWh ? test.wh
                                                                           : std::nullopt;
  if (!now) return std::nullopt;
  return end.comparison == StepComparison::AtMost ? *now <= end.value : *now >= end.value;
}

class Walk {
 public:
  explicit Walk(const StepProgram& program)
      : program_(program), labels_(program.steps), returns_(program.steps.size(), 0) {}

  ProgramPreview run() {
    std::size_t at = 0;
    for (std::size_t turns = 0; turns < kMostTurns; ++turns) {
      if (at >= program_.steps.size()) return finished();
      if (preview_.segments.size() >= kPreviewMostSegments) break;
      const Step& step = program_.steps[at];
      const std::optional<std::size_t> next = step.kind == StepKind::Loop ? loop(at, step) : run(at, step);
      if (!next) return std::move(preview_);
      at = *next;
    }
    return unknown("ここから先は長いため、省きます");
  }

 private:
  ProgramPreview finished() {
    preview_.complete = true;
    return std::move(preview_);
  }

  std::nullopt_t stop(std::string why) {
    preview_.unknownFrom = std::move(why);
    return std::nullopt;
  }

  ProgramPreview unknown(std::string why) {
    stop(std::move(why));
    return std::move(preview_);
  }

  std::optional<std::size_t> loop(std::size_t at, const Step& step) {
    const std::string who = stepName(at, step);
    if (step.until) {
      const std::optional<bool> holds = holdsNow(*step.until, test_);
      if (!holds)
        return stop(who + " は" + std::string(quantityWord(step.until->quantity).name) +
                    "の条件で終わるため、ここから先はわかりません");
      if (*holds) return leaveLoop(at);
    }
    if (step.value > 0 && returns_[at] >= step.value) return leaveLoop(at);
    const std::optional<std::size_t> target = labels_.find(step.target);
    if (!target) return stop(who + " の戻り先がありません");
    ++returns_[at];
    return target;
  }

  std::size_t leaveLoop(std::size_t at) {
    returns_[at] = 0;  // counts again from nothing when the loop is reached anew
    return at + 1;
  }

  // A step that is no loop: its segment, and the step after it.
  std::optional<std::size_t> run(std::size_t at, const Step& step) {
    const Rates rates = ratesOf(step, program_.ratedAh);
    PreviewSegment& segment = preview_.segments.emplace_back();
    segment.step = at;
    segment.kind = step.kind;
    segment.level = levelOf(step, program_.ratedAh);
    segment.startSec = test_.sec;

    // The step's ends in order, then a pulse's own length, then the limits:
    // the first to come ends it, the first of the list among those at once.
    double earliest = kNever;
    const StepEnd* met = nullptr;
    bool metLimit = false;
    const StepEnd* notForeseen = nullptr;
    for (const StepEnd& end : step.ends) {
      const std::optional<double> after = endMetAfter(end, rates, test_);
      if (!after) {
        if (!notForeseen) notForeseen = &end;
      } else if (*after < earliest) {
        earliest = *after;
        met = &end;
      }
    }
    if (step.kind == StepKind::Pulse && step.seconds < earliest) {
      earliest = std::max(0.0, step.seconds);
      met = nullptr;
    }
    const StepLimits& limits = program_.limits;
    if (limits.longestSec > 0 && limits.longestSec - test_.sec < earliest) {
      earliest = std::max(0.0, limits.longestSec - test_.sec);
      metLimit = true;
    }
    if (limits.mostAh > 0) {
      const StepEnd most{StepQuantity::TestAh, StepComparison::AtLeast, limits.mostAh, StepAction::Stop, {}};
      if (const std::optional<double> after = metAfter(most, test_.ah, rates.amps); after && *after < earliest) {
        earliest = *after;
        metLimit = true;
      }
    }

    const std::string who = stepName(at, step);
    if (notForeseen) {
      segment.lengthKnown = false;
      segment.seconds = earliest == kNever ? 0 : earliest;
      return stop(who + " は" + std::string(quantityWord(notForeseen->quantity).name) +
                  "で終わるため、ここから先はわかりません");
    }
    if (earliest == kNever) {
      segment.lengthKnown = false;
      return stop(who + " は終わりません");
    }
    segment.seconds = earliest;
    advance(rates, earliest);
    if (metLimit) return finishedAt();
    if (!met || met->action == StepAction::Next) return at + 1;
    if (met->action == StepAction::Stop) return finishedAt();
    const std::optional<std::size_t> target = labels_.find(met->target);
    if (!target) return stop(who + " の goto の行き先がありません");
    return target;
  }

  // The test ends here: past the last step.
  std::size_t finishedAt() const { return program_.steps.size(); }

  void advance(const Rates& rates, double seconds) {
    test_.sec += seconds;
    if (seconds <= 0) return;
    test_.ah = test_.ah && rates.amps ? std::optional<double>(*test_.ah + *rates.amps * seconds / 3600) : std::nullopt;
    test_.wh =
        test_.wh && rates.watts ? std::optional<double>(*test_.wh + *rates.watts * seconds / 3600) : std::nullopt;
  }

  const StepProgram& program_;
  const StepLabels labels_;
  std::vector<double> returns_;  // how often each loop went back since it was reached
  TestSoFar test_;
  ProgramPreview preview_;
};

}  // namespace

ProgramPreview programPreview(const StepProgram& program) { return Walk(program).run(); }

}  // namespace kelvora
