/*
 * Judges a step program against one channel's capacity and gathers a text for each rule it breaks.
 * programRefusals makes a Checker, which looks at the program's own figures first and then at the
 * steps in order, each by its kind and then by its ends. The checks append to one shared list and
 * go on after a refusal, so the operator sees the problems together. Jumps are checked through a
 * label lookup built from the same steps, so its results compare directly with step indexes.
 */
#include "program/program_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "core/numbers.h"
#include "core/setting_checks.h"
#include "files/text_encoding.h"
#include "program/step_labels.h"
#include "program/step_words.h"

namespace kelvora {
namespace {

// The loads take a CR setpoint in 0.01 Ω.
constexpr double kOhmPerUnit = 0.01;

std::string figure(double value) { return formatShortDecimal(value); }

// Takes milliseconds, as shortestMs gives them, while the steps themselves hold seconds.
std::string seconds(double ms) { return figure(ms / 1000) + " s"; }

// A text a line of the program text holds as it stands: UTF-8 without control characters.
std::optional<std::string> textRefusal(std::string_view text, std::string_view what) {
  if (!isUtf8(text)) return std::string(what) + "が UTF-8 の文字ではありません";
  if (std::any_of(text.begin(), text.end(), isControlCharacter))
    return std::string(what) + "に改行や制御文字は使えません";
  return std::nullopt;
}

// An empty label is fine, as a step needs none. The checks stop at the first rule broken, so a
// label gives at most one text here.
std::optional<std::string> labelRefusal(std::string_view label) {
  if (label.empty()) return std::nullopt;
  if (std::optional<std::string> text = textRefusal(label, "ラベル")) return text;
  if (label.find(',') != std::string_view::npos) return "ラベルにカンマ (,) は使えません";
  if (label.find_first_of(" \t") != std::string_view::npos) return "ラベルに空白は使えません";
  if (label.starts_with('#')) return "ラベルを # で始めることはできません";
  return std::nullopt;
}

// Holds references to the program and the capacity, so both must outlive it. It serves one run,
// which moves the list of refusals out.
class Checker {
 public:
  Checker(const StepProgram& program, const ChannelCapacity& capacity)
      : program_(program), capacity_(capacity), labels_(program.steps) {}

  std::vector<std::string> run() {
    header();
    for (std::size_t i = 0; i < program_.steps.size(); ++i) step(i, program_.steps[i]);
    return std::move(refusals_);
  }

 private:
  void refuse(const std::string& who, const std::string& why) { refusals_.push_back(who + ": " + why); }

  // For figures where 0 is allowed, such as a limit that is not set. The finite test comes first
  // because NaN < 0 is false and would pass.
  bool valueRefused(const std::string& who, double value, std::string_view what) {
    if (!std::isfinite(value)) {
      refuse(who, std::string(what) + "が数ではありません");
      return true;
    }
    if (value < 0) {
      refuse(who, std::string(what) + "が負の値です");
      return true;
    }
    return false;
  }

  void header() {
    const std::string who = "プログラム";
    if (std::optional<std::string> text = textRefusal(program_.name, "名前")) refuse(who, *text);
    valueRefused(who, program_.ratedAh, "定格容量");
    valueRefused(who, program_.sampleDeltaVolt, "記録の電圧変化 (ΔV)");
    valueRefused(who, program_.limits.lowestVolt, "最低電圧");
    if (program_.limits.longestSec < 0) refuse(who, "最長時間が負の値です");
    valueRefused(who, program_.limits.mostAh, "最大容量");
    if (program_.steps.empty()) refuse(who, "ステップがありません");
  }

  void step(std::size_t index, const Step& step) {
    const std::string who = stepName(index, step);
    if (std::optional<std::string> text = labelRefusal(step.label)) refuse(who, *text);
    // Looking up a step's own label must lead back to that step. When two steps share a label the
    // lookup gives one index at most, so at least one of them is refused.
    if (!step.label.empty() && labels_.find(step.label) != index)
      refuse(who, "ラベル「" + step.label + "」はほかのステップにもあります");
    unused(who, step);
    switch (step.kind) {
      case StepKind::CC: current(who, stepAmps(step, program_.ratedAh), step); break;
      case StepKind::CP:
        // The limit is compared only after positive() has accepted the value, so a bad setpoint
        // gives one text, not two.
        if (positive(who, step.value, "電力", "W") && step.value > capacity_.maxPowerW)
          refuse(who, "電力 " + figure(step.value) + " W がチャンネルの上限 " + figure(capacity_.maxPowerW) +
                          " W を超えます");
        break;
      case StepKind::CR: resistance(who, step.value); break;
      case StepKind::Rest: break;
      case StepKind::Pulse:
        current(who, stepAmps(step, program_.ratedAh), step);
        // With a 500 ms poll the shortest pulse is 1000 ms: 0.8 s is refused and 1 s passes. NaN
        // and infinity skip this branch and are caught by the next.
        if (std::isfinite(step.seconds) && step.seconds * 1000 < shortestMs())
          refuse(who, "パルス時間 " + figure(step.seconds) + " s がポーリング 2 回分 (" + seconds(shortestMs()) +
                          ") より短いです");
        else if (!std::isfinite(step.seconds))
          refuse(who, "パルス時間が数ではありません");
        break;
      case StepKind::Loop: loop(who, index, step); break;
    }
    for (const StepEnd& end : step.ends) stepEnd(who, end);
    if (step.ends.empty() && runsForEver(step))
      refuse(who, "終了条件がなく、止める安全制限 (" +
                      std::string(step.kind == StepKind::Rest ? "最長時間" : "最低電圧、最長時間、最大容量") +
                      ") もないため、終わりません");
  }

  // The 2.0 makes the product a double, so doubling a large period cannot overflow the 32-bit
  // integer.
  double shortestMs() const { return 2.0 * capacity_.pollPeriodMs; }

  // Asked only about steps without ends. A limit of 0 or less counts as not set. A pulse ends by
  // its own length, and a loop's count and condition are checked in loop().
  bool runsForEver(const Step& step) const {
    const StepLimits& limits = program_.limits;
    switch (step.kind) {
      case StepKind::Rest: return limits.longestSec <= 0;  // a resting cell draws nothing and recovers
      case StepKind::CC:
      case StepKind::CP:
      case StepKind::CR: return limits.longestSec <= 0 && limits.lowestVolt <= 0 && limits.mostAh <= 0;
      case StepKind::Pulse:
      case StepKind::Loop: return false;
    }
    return false;
  }

  // A positive setpoint: a negative one would charge the cell.
  bool positive(const std::string& who, double value, std::string_view what, std::string_view unit) {
    // Unlike valueRefused, this refuses 0 as well, so a true result means a finite value above 0
    // that callers can compare with a limit.
    if (!std::isfinite(value)) {
      refuse(who, std::string(what) + "が数ではありません");
      return false;
    }
    if (value < 0) {
      refuse(who, std::string(what) + "が負の値です (充電になり、負荷にはできません)");
      return false;
    }
    if (value == 0) {
      refuse(who, std::string(what) + "が 0 " + std::string(unit) + " です (負荷を切るのは rest です)");
      return false;
    }
    return true;
  }

  // The sign is judged on step.value, in the unit the step was written in, and the limit on the
  // converted amps. At 3 Ah rated, 2 C is 6 A, which a 5 A channel refuses. A C-rate without a
  // rated capacity returns early, since there is nothing to convert it with.
  void current(const std::string& who, double amps, const Step& step) {
    if (step.kind == StepKind::CC && step.cRate && program_.ratedAh <= 0) {
      refuse(who, "C レート (" + figure(step.value) + " C) には定格容量 (rated) が要ります");
      return;
    }
    if (!positive(who, step.value, "電流", step.cRate ? "C" : "A")) return;
    if (amps > capacity_.maxAmp)
      refuse(who, "電流 " + figure(amps) + " A がチャンネルの上限 " + figure(capacity_.maxAmp) + " A を超えます");
  }

  // The range comes before the 0.01 Ω grid, so one value gives one text. 1.234 Ω is 123.4 units,
  // 0.4 away from a whole number, and is refused. The 1e-6 tolerance lets 12.34 Ω pass even if the
  // division, inexact in binary, misses 1234 by a hair.
  void resistance(const std::string& who, double ohm) {
    if (!std::isfinite(ohm)) {
      refuse(who, "抵抗が数ではありません");
    } else if (ohm < capacity_.minOhm || ohm > capacity_.maxOhm) {
      refuse(who, "抵抗 " + figure(ohm) + " Ω が " + figure(capacity_.minOhm) + "〜" + figure(capacity_.maxOhm) +
                      " Ω の外です");
    } else if (const double units = ohm / kOhmPerUnit; std::abs(units - std::round(units)) > 1e-6) {
      refuse(who, "抵抗 " + figure(ohm) + " Ω は負荷の 0.01 Ω 単位にありません");
    }
  }

  void loop(const std::string& who, std::size_t index, const Step& step) {
    // The target must lie strictly before the loop; a loop naming its own label is refused too.
    const std::optional<std::size_t> target = labels_.find(step.target);
    if (!target)
      refuse(who, "戻り先のラベル「" + step.target + "」がありません");
    else if (*target >= index)
      refuse(who, "戻り先「" + step.target + "」がこのループより前にありません");
    // The count is held as a double, so wholeness is tested here: 3 passes, 2.5 differs from its
    // floor 2 and fails. 0 means no count and is accepted only with an until condition.
    if (!std::isfinite(step.value) || step.value < 0 || step.value != std::floor(step.value) ||
        step.value > std::numeric_limits<std::int32_t>::max())
      refuse(who, "回数は 0 以上の整数です");
    else if (step.value == 0 && !step.until)
      refuse(who, "回数も条件 (until) もありません");
    if (step.until) condition(who, *step.until);
  }

  void unused(const std::string& who, const Step& step) {
    const bool loop = step.kind == StepKind::Loop;
    // Fields the step's kind does not use must keep their empty values. An until may carry only
    // the action Next and no target, because the loop itself decides where to go. Several stray
    // fields still give a single text.
    const bool stray = (step.cRate && step.kind != StepKind::CC) ||
                       (step.seconds != 0 && step.kind != StepKind::Pulse) ||
                       (!loop && (!step.target.empty() || step.until)) ||
                       (step.kind == StepKind::Rest && step.value != 0) || (loop && !step.ends.empty()) ||
                       (step.until && (step.until->action != StepAction::Next || !step.until->target.empty()));
    if (stray) refuse(who, std::string(kindWord(step.kind).name) + "のステップが使わない項目に値があります");
  }

  // Shared by step ends and a loop's until. Only step time has a lower bound; other quantities
  // need just a finite value, of either sign.
  void condition(const std::string& who, const StepEnd& end) {
    const QuantityWord& quantity = quantityWord(end.quantity);
    if (!std::isfinite(end.value)) {
      refuse(who, std::string(quantity.name) + "の値が数ではありません");
      return;
    }
    if (end.quantity == StepQuantity::StepTime && end.value * 1000 < shortestMs())
      refuse(who, "ステップ時間 " + figure(end.value) + " s がポーリング 2 回分 (" + seconds(shortestMs()) +
                      ") より短いです");
  }

  // What target means depends on the action: nothing for Next, a label for Goto, free text for
  // Stop. A Goto may jump forwards or back, unlike a loop.
  void stepEnd(const std::string& who, const StepEnd& end) {
    condition(who, end);
    switch (end.action) {
      case StepAction::Next:
        if (!end.target.empty()) refuse(who, "next の終了条件に行き先があります");
        break;
      case StepAction::Goto:
        if (!labels_.find(end.target)) refuse(who, "goto の行き先のラベル「" + end.target + "」がありません");
        break;
      case StepAction::Stop:
        if (std::optional<std::string> text = textRefusal(end.target, "stop の理由")) refuse(who, *text);
        break;
    }
  }

  const StepProgram& program_;
  const ChannelCapacity& capacity_;
  const StepLabels labels_;
  std::vector<std::string> refusals_;
};

}  // namespace

ChannelCapacity channelCapacity(const ChannelSetting& setting, std::int32_t pollPeriodMs) {
  // A settings file edited by hand may hold more than the model takes.
  const ModelInfo* model = modelAt(setting.UseModel);
  // The smaller of setting and model wins: 40 A set on a 30 A model gives 30 A. Without a model
  // both limits are 0, so every positive current or power is refused, while the resistance range
  // stays the same.
  return {.maxAmp = model ? std::min(setting.MaxAmp, model->maxAmp) : 0,
          .maxPowerW = model ? std::min(setting.MaxPower, model->maxPower) : 0,
          .minOhm = 0,
          .maxOhm = kCrSetpointLimit,
          .pollPeriodMs = pollPeriodMs};
}

std::vector<std::string> programRefusals(const StepProgram& program, const ChannelCapacity& capacity) {
  return Checker(program, capacity).run();
}

}  // namespace kelvora
