/*
 * Writes a step program as lines of text and reads such text back into a program. Reading goes
 * line by line: readProgramText checks the bytes, a LineReader cuts the line into words, and one
 * ProgramReader, kept for the whole text, fills the program from them. The first failure ends the
 * reading, and its message travels from LineReader::fail through problem() to the caller with the
 * line number in front. Writer and reader share the words of step_words.h, so a word changed there
 * changes both directions.
 */
#include "program/program_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "core/numbers.h"
#include "files/text_lines.h"
#include "files/text_encoding.h"
#include "program/step_words.h"

namespace kelvora {
namespace {

// The reader compares the first line with this byte for byte, so trailing blanks or another number
// are refused.
constexpr std::string_view kVersionLine = "Kelvora program 1";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A unit a number may carry, and what it multiplies the number by to give the
// model's unit.
struct Unit {
  std::string_view text;
  double factor = 1;
};

constexpr Unit kVolt[] = {{"V"}};
// The first unit of each table is the one assumed when a number stands alone, so it must be the
// model's own unit with factor 1.
constexpr Unit kSeconds[] = {{"s"}, {"min", 60}, {"h", 3600}};
constexpr Unit kAh[] = {{"Ah"}};
constexpr Unit kWh[] = {{"Wh"}};
constexpr Unit kSlope[] = {{"V/s"}};
constexpr Unit kAmp[] = {{"A"}};
// The order matters: step() takes index 1 to mean a C-rate.
constexpr Unit kAmpOrRate[] = {{"A"}, {"C"}};
constexpr Unit kWatt[] = {{"W"}};
// The writer uses the first spelling. Only ASCII letters are compared without case, so "OHM" is
// read too, while the two symbols must match in their exact bytes.
constexpr Unit kOhm[] = {{"\xCE\xA9"}, {"ohm"}, {"\xE2\x84\xA6"}};  // Ω (U+03A9), ohm, the Ohm sign (U+2126)
constexpr Unit kNone[] = {{""}};                                    // a count: no unit

std::span<const Unit> quantityUnits(StepQuantity quantity) {
  switch (quantity) {
    case StepQuantity::Voltage:
    case StepQuantity::VoltageDrop: return kVolt;
    case StepQuantity::StepTime: return kSeconds;
    case StepQuantity::StepAh:
    case StepQuantity::TestAh: return kAh;
    case StepQuantity::StepWh:
    case StepQuantity::TestWh: return kWh;
    case StepQuantity::VoltageSlope: return kSlope;
  }
  return kVolt;
}

// ---- writing ----

std::string number(double value) { return formatRoundTrip(value); }

// The unit comes from the word table and the value is written unscaled, so ten minutes become
// "time >= 600 s".
std::string conditionText(const StepEnd& end) {
  const QuantityWord& word = quantityWord(end.quantity);
  return std::string(word.word) + (end.comparison == StepComparison::AtMost ? " <= " : " >= ") + number(end.value) +
         " " + std::string(word.unit);
}

std::string stepLine(const Step& step) {
  std::string line = step.label.empty() ? std::string() : step.label + ": ";
  line += kindWord(step.kind).word;
  switch (step.kind) {
    case StepKind::CC: line += " " + number(step.value) + (step.cRate ? " C" : " A"); break;
    case StepKind::CP: line += " " + number(step.value) + " W"; break;
    case StepKind::CR: line += " " + number(step.value) + " " + std::string(kOhm[0].text); break;
    case StepKind::Rest: break;
    case StepKind::Pulse: line += " " + number(step.value) + " A for " + number(step.seconds) + " s"; break;
    case StepKind::Loop:
      line += " " + step.target;
      // The count is dropped only when it is zero and a condition follows, as in "loop A until
      // voltage <= 3 V"; without a condition a zero is still written.
      if (step.value != 0 || !step.until) line += " " + number(step.value);
      if (step.until) line += " until " + conditionText(*step.until);
      break;
  }
  return line;
}

// ---- reading ----

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

bool asciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A word as a message quotes it; a long one is not repeated.
std::string shown(std::string_view word) {
  // The size is in bytes, so 24 allows eight Japanese characters of three bytes each.
  if (word.size() > 24) return "この語";
  return "「" + std::string(word) + "」";
}

// Tabs part the words of a line; no other control character belongs in one.
bool hasControl(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return c != '\t' && isControlCharacter(c); });
}

// One line cut into its words; a failure keeps the first thing wrong with it.
class LineReader {
 public:
  // The words are views into the text, not copies, so the line's buffer must outlive the reader.
  // Runs of blanks and tabs count as one gap, and blanks at either end give no word.
  explicit LineReader(std::string_view text) : text_(text) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && isSeparator(text[i])) ++i;
      const std::size_t start = i;
      while (i < text.size() && !isSeparator(text[i])) ++i;
      if (i > start) words_.push_back(text.substr(start, i - start));
    }
  }

  bool done() const { return at_ >= words_.size(); }
  std::string_view peek() const { return done() ? std::string_view() : words_[at_]; }
  std::string_view take() { return done() ? std::string_view() : words_[at_++]; }
  const std::string& problem() const { return problem_; }

  // Returns false so that a caller can report and leave in one statement. Later calls do not
  // replace the first message.
  bool fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    return false;
  }

  // The rest of the line after the word last taken and one separator, as it stands.
  std::string_view restOfLine() {
    if (at_ == 0) return text_;
    const std::string_view last = words_[at_ - 1];
    // The last word points into text_, so the pointer difference is its end within the line. For
    // "name My cell" that is 4, and skipping one separator gives 5 and "My cell". Further blanks
    // belong to the text, and when nothing follows the word the result is empty.
    std::size_t offset = static_cast<std::size_t>(last.data() + last.size() - text_.data());
    if (offset < text_.size()) ++offset;
    // Counts the remaining words as taken, so done() holds afterwards.
    at_ = words_.size();
    return text_.substr(offset);
  }

  // Takes the next word only when it matches exactly, case included; otherwise the position stays
  // and another word can be tried.
  bool word(std::string_view expected) {
    if (peek() == expected) {
      take();
      return true;
    }
    return false;
  }

  bool end() {
    if (done()) return true;
    return fail(shown(peek()) + "は余分です");
  }

  // A number and its unit, joined ("0.2C") or apart ("0.2 C"), the unit one of
  // `units`; without one, the first of them when `unitRequired` is false.
  // `chosen` is the index of the unit found.
  bool amount(std::span<const Unit> units, bool unitRequired, double& value, std::size_t* chosen = nullptr) {
    if (done()) return fail("数がありません");
    const std::string_view word = take();
    // Cuts "10min" into "10" and "min". The loop only gathers characters, and parseDecimal decides
    // whether they form a number. An exponent letter is not among them, so "1e5" is refused for
    // its unit "e5".
    std::size_t split = 0;
    while (split < word.size() && (std::string_view("0123456789.+-").find(word[split]) != std::string_view::npos))
      ++split;
    const std::string_view digits = word.substr(0, split);
    std::string_view unitText = word.substr(split);
    double read = 0;
    if (!parseDecimal(digits, read)) return fail(shown(word) + "は数ではありません");
    std::optional<std::size_t> index;
    auto unitIndex = [&](std::string_view text) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < units.size(); ++i)
        if (!units[i].text.empty() && asciiEqualNoCase(units[i].text, text)) return i;
      return std::nullopt;
    };
    if (!unitText.empty()) {
      // A count has no unit, so "3x" is reported as no number rather than as a number with a wrong
      // unit.
      if (units.size() == 1 && units[0].text.empty()) return fail(shown(word) + "は数ではありません");
      index = unitIndex(unitText);
      if (!index) return fail(shown(word) + "の単位は " + unitList(units) + " です");
    } else if (!done() && (index = unitIndex(peek()))) {
      // The following word is taken only if it is a known unit. In "voltage <= 3 next" the word
      // "next" therefore stays for stepEnd to read as the action.
      take();
    }
    if (!index) {
      if (unitRequired) return fail(shown(word) + "に単位 (" + unitList(units) + ") がありません");
      index = 0;
    }
    value = read * units[*index].factor;
    // A finite number can still overflow through its factor, for example a huge one given in
    // hours.
    if (!std::isfinite(value)) return fail(shown(word) + "は大きすぎます");
    if (chosen) *chosen = *index;
    return true;
  }

  // Reads quantity, comparison and value, and leaves whatever follows to the caller: an action
  // after `end`, nothing after `until`.
  bool condition(StepEnd& end) {
    const std::string_view name = take();
    const QuantityWord* quantity = nullptr;
    for (const QuantityWord& word : kQuantityWords)
      if (word.word == name) quantity = &word;
    if (!quantity) {
      return fail((name.empty() ? std::string("量がありません") : shown(name) + "は量ではありません") +
                  " (voltage, time, ah, wh, test-ah, test-wh, drop, slope)");
    }
    end.quantity = quantity->quantity;
    const std::string_view comparison = take();
    if (comparison == "<=") {
      end.comparison = StepComparison::AtMost;
    } else if (comparison == ">=") {
      end.comparison = StepComparison::AtLeast;
    } else {
      return fail("比較は <= か >= です");
    }
    // The unit may be missing, so "time >= 600" means seconds, while "time >= 2 h" gives 7200.
    return amount(quantityUnits(end.quantity), false, end.value);
  }

 private:
  static std::string unitList(std::span<const Unit> units) {
    std::string list;
    for (const Unit& unit : units) list += (list.empty() ? "" : ", ") + std::string(unit.text);
    return list;
  }

  std::string_view text_;
  std::vector<std::string_view> words_;
  std::size_t at_ = 0;
  std::string problem_;
};

// The parts of a program a line may hold, each said once at most.
class ProgramReader {
 public:
  // False with the reader's problem set when the line is wrong.
  bool line(LineReader& line) {
    // Keywords are compared as whole words, so a step labelled "end:" or "name:" is not mistaken
    // for one. A first word that matches no keyword goes to step(), which also reports unknown
    // words.
    const std::string_view first = line.peek();
    if (line.word("name")) {
      if (!once(name_, "name", line)) return false;
      program_.name = line.restOfLine();
      return true;
    }
    if (line.word("rated"))
      return once(rated_, "rated", line) && line.amount(kAh, false, program_.ratedAh) && line.end();
    if (line.word("sample")) {
      if (!line.word("dv")) return line.fail("sample のあとは dv と電圧です (sample dv 0.01 V)");
      return once(sample_, "sample", line) && line.amount(kVolt, false, program_.sampleDeltaVolt) && line.end();
    }
    if (first == "limit") return limit(line);
    if (first == "end") {
      line.take();
      if (program_.steps.empty()) return line.fail("end の前にステップがありません");
      // The new end joins the step before its line has been read. If the line fails, the
      // half-filled entry is dropped together with the whole program.
      return stepEnd(line, program_.steps.back().ends.emplace_back());
    }
    return step(line);
  }

  // Moves the program out, so it is called once, after the last line.
  StepProgram take() { return std::move(program_); }

 private:
  // Sets the flag before the value is read; the callers chain with && so that a repeated item
  // never overwrites the first value.
  static bool once(bool& seen, std::string_view what, LineReader& line) {
    if (seen) return line.fail(std::string(what) + " は二度目です");
    seen = true;
    return true;
  }

  bool limit(LineReader& line) {
    line.take();
    const std::string_view what = line.take();
    StepLimits& limits = program_.limits;
    if (what == "voltage")
      return once(lowest_, "limit voltage", line) && line.amount(kVolt, false, limits.lowestVolt) && line.end();
    if (what == "ah") return once(most_, "limit ah", line) && line.amount(kAh, false, limits.mostAh) && line.end();
    if (what == "time") {
      // Read as a double so that the unit factor applies first: "0.5 min" is 30 and passes, "0.5
      // s" does not. The range must be tested before the cast, because converting a double that
      // does not fit the integer is undefined.
      double seconds = 0;
      if (!once(longest_, "limit time", line) || !line.amount(kSeconds, false, seconds)) return false;
      if (seconds != std::floor(seconds) || seconds < std::numeric_limits<std::int32_t>::min() ||
          seconds > std::numeric_limits<std::int32_t>::max())
        return line.fail("limit time は秒の整数です");
      limits.longestSec = static_cast<std::int32_t>(seconds);
      return line.end();
    }
    return line.fail("limit のあとは voltage, time, ah のどれかです");
  }

  bool stepEnd(LineReader& line, StepEnd& end) {
    if (!line.condition(end)) return false;
    const std::string_view action = line.take();
    if (action == "next") {
      end.action = StepAction::Next;
      return line.end();
    }
    if (action == "goto") {
      end.action = StepAction::Goto;
      // Only the presence of a label is checked, since its step may stand further down in the
      // text.
      end.target = line.take();
      if (end.target.empty()) return line.fail("goto のあとに行き先のラベルがありません");
      return line.end();
    }
    if (action == "stop") {
      end.action = StepAction::Stop;
      // The reason is free text and may be empty, so no check for leftover words follows.
      end.target = line.restOfLine();
      return true;
    }
    return line.fail("条件のあとは next, goto ラベル, stop 理由 のどれかです");
  }

  bool step(LineReader& line) {
    // Appended before parsing, so that the `end` lines below find this step as the last one. The
    // reference stays valid because nothing else is appended while the line is read.
    Step& step = program_.steps.emplace_back();
    std::string_view word = line.take();
    // The colon must close its word: "A: cc 1 A" has the label "A", while "A:cc" is looked up as a
    // kind and refused.
    if (word.size() > 1 && word.ends_with(':')) {
      step.label = word.substr(0, word.size() - 1);
      word = line.take();
      if (word.empty()) return line.fail("ラベルのあとにステップがありません");
    } else if (word == ":") {
      return line.fail("ラベルが空です");
    }
    // These words get their own answer before the table lookup, which would only call them
    // unknown.
    if (word == "charge" || word == "chg") return line.fail("充電はできません (負荷は放電だけを行います)");
    if (word == "cv" || word == "cccv") return line.fail("定電圧 (cv) はできません (負荷は cc, cp, cr だけを行います)");
    const KindWord* kind = nullptr;
    for (const KindWord& known : kKindWords)
      if (known.word == word) kind = &known;
    if (!kind) return line.fail(shown(word) + "はステップの種類でも項目でもありません");
    step.kind = kind->kind;
    switch (step.kind) {
      case StepKind::CC: {
        std::size_t unit = 0;
        // The unit is required here because a bare 0.5 could be amperes or a C-rate. A rate is
        // stored as written, with cRate set, so the `rated` line may come later in the text.
        if (!line.amount(kAmpOrRate, true, step.value, &unit)) return false;
        step.cRate = unit == 1;
        break;
      }
      case StepKind::CP:
        if (!line.amount(kWatt, false, step.value)) return false;
        break;
      case StepKind::CR:
        if (!line.amount(kOhm, false, step.value)) return false;
        break;
      case StepKind::Rest: break;
      case StepKind::Pulse:
        if (!line.amount(kAmp, false, step.value)) return false;
        // The result is ignored, which makes "for" optional: "pulse 1 A 10 s" reads the same.
        line.word("for");
        if (!line.amount(kSeconds, false, step.seconds)) return false;
        break;
      case StepKind::Loop: return loop(line, step);
    }
    return line.end();
  }

  bool loop(LineReader& line, Step& step) {
    step.target = line.take();
    if (step.target.empty()) return line.fail("loop のあとに戻り先のラベルがありません");
    // In "loop A 3 until voltage <= 3 V" the 3 is read here and the condition next. With "until"
    // directly after the label, the count keeps its default.
    if (!line.done() && line.peek() != "until" && !line.amount(kNone, false, step.value)) return false;
    if (line.word("until") && !line.condition(step.until.emplace())) return false;
    return line.end();
  }

  StepProgram program_;
  // One flag for each item that may appear once; steps and their ends may repeat.
  bool name_ = false, rated_ = false, sample_ = false, lowest_ = false, longest_ = false, most_ = false;
};

std::string lineProblem(int lineNumber, std::string_view why) {
  return formatNumber(std::int64_t{lineNumber}, Pattern::Whole) + " 行目: " + std::string(why);
}

}  // namespace

std::string stepEndText(const StepEnd& end) {
  std::string text = conditionText(end);
  switch (end.action) {
    case StepAction::Next: text += " next"; break;
    case StepAction::Goto: text += " goto " + end.target; break;
    case StepAction::Stop: text += end.target.empty() ? " stop" : " stop " + end.target; break;
  }
  return text;
}

// A figure of zero, like an empty name, counts as not set and gets no line. The empty line before
// each step and the indent of its ends are for the eye, as the reader skips both.
std::string programText(const StepProgram& program) {
  std::string text(kVersionLine);
  text += '\n';
  if (!program.name.empty()) text += "name " + program.name + "\n";
  if (program.ratedAh != 0) text += "rated " + number(program.ratedAh) + " Ah\n";
  if (program.sampleDeltaVolt != 0) text += "sample dv " + number(program.sampleDeltaVolt) + " V\n";
  const StepLimits& limits = program.limits;
  if (limits.lowestVolt != 0) text += "limit voltage " + number(limits.lowestVolt) + " V\n";
  if (limits.longestSec != 0)
    text += "limit time " + formatNumber(std::int64_t{limits.longestSec}, Pattern::Whole) + " s\n";
  if (limits.mostAh != 0) text += "limit ah " + number(limits.mostAh) + " Ah\n";
  for (const Step& step : program.steps) {
    text += "\n" + stepLine(step) + "\n";
    for (const StepEnd& end : step.ends) text += "  end " + stepEndText(end) + "\n";
  }
  return text;
}

ProgramReading readProgramText(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  ProgramReader reader;
  int lineNumber = 0;
  // The second condition lets an empty text through once, so that it fails the check of the first
  // line instead of giving an empty program.
  while (!text.empty() || lineNumber == 0) {
    const std::string_view line = takeLine(text);
    ++lineNumber;
    if (lineNumber == 1) {
      if (line != kVersionLine)
        return {std::nullopt, lineProblem(1, "最初の行が \"Kelvora program 1\" ではありません")};
      continue;
    }
    // Both byte checks come before the words are read, so a message can quote a word without
    // passing on broken UTF-8 or control characters.
    if (!isUtf8(line)) return {std::nullopt, lineProblem(lineNumber, "UTF-8 の文字ではないバイトがあります")};
    if (hasControl(line)) return {std::nullopt, lineProblem(lineNumber, "制御文字があります")};
    LineReader words(line);
    // A '#' opens a comment only as the first character of the first word; after "cc 1 A" it is
    // reported as an extra word.
    if (words.done() || words.peek().starts_with('#')) continue;
    if (!reader.line(words)) return {std::nullopt, lineProblem(lineNumber, words.problem())};
  }
  return {reader.take(), {}};
}

}  // namespace kelvora
