/*
 * Converts between a StepProgram and the texts of the dialog's form, with the program's text
 * format as the middle step in both directions. programFields writes the steps out and cuts the
 * lines into rows; readProgramFields puts the fields together as a text and hands it to
 * readProgramText. The rules for numbers, units and steps thus stay with that reader, and the work
 * here is splitting, joining and telling which field a problem belongs to.
 */
#include "ui/program_rows.h"

#include <string_view>
#include <tuple>
#include <utility>

#include "core/numbers.h"
#include "program/program_text.h"

namespace kelvora {
namespace {

// Zero stands for a figure that is not set and becomes an empty box, which readProgramFields in
// turn leaves out of the text.
std::string figure(double value) { return value == 0 ? std::string() : formatRoundTrip(value); }

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The first word of `text` and what follows it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
  // "cc 0.5 A" gives "cc" and "0.5 A"; a single word gives itself and an empty rest.
  text = trimmed(text);
  const std::size_t cut = text.find_first_of(" \t");
  if (cut == std::string_view::npos) return {text, {}};
  return {text.substr(0, cut), trimmed(text.substr(cut))};
}

// A step line of the program text as its row.
StepRow rowOf(std::string_view line) {
  StepRow row;
  auto [word, rest] = firstWord(line);
  // A first word ending in a colon is the label: "a: cc 0.5 A" gives label "a", kind "cc" and
  // setting "0.5 A". Without one, the first word is already the kind.
  if (word.ends_with(':')) {
    row.label = std::string(word.substr(0, word.size() - 1));
    std::tie(word, rest) = firstWord(rest);
  }
  row.kind = std::string(word);
  row.setting = std::string(rest);
  return row;
}

}  // namespace

// The rows are the step lines of the program's own text, so every step reads
// back as it was written.
ProgramFields programFields(const StepProgram& program) {
  ProgramFields fields;
  fields.name = program.name;
  fields.ratedAh = figure(program.ratedAh);
  fields.deltaVolt = figure(program.sampleDeltaVolt);
  fields.lowestVolt = figure(program.limits.lowestVolt);
  fields.longestSec = figure(program.limits.longestSec);
  fields.mostAh = figure(program.limits.mostAh);
  // The copy has its end conditions cleared so that the text has one line per step. That lets the
  // loop below pair lines with steps by counting.
  StepProgram stepsOnly;
  stepsOnly.steps = program.steps;
  for (Step& step : stepsOnly.steps) step.ends.clear();
  const std::string text = programText(stepsOnly);
  std::size_t index = 0;
  std::string_view rest = text;
  bool first = true;
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\n');
    const std::string_view line = rest.substr(0, cut);
    rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    // Skips the heading line and blank lines without moving index on, since they belong to no
    // step.
    if (std::exchange(first, false) || trimmed(line).empty()) continue;
    StepRow row = rowOf(line);
    // Taken from the program itself, as the copy that was written out has no ends left.
    for (const StepEnd& end : program.steps[index].ends)
      row.ends += (row.ends.empty() ? "" : kEndSeparator) + stepEndText(end);
    fields.rows.push_back(std::move(row));
    ++index;
  }
  return fields;
}

// The fields as a program text, each line's origin kept so that the reader's
// "N 行目" becomes the field's or the step's name.
FieldsReading readProgramFields(const ProgramFields& fields) {
  std::string text = "Kelvora program 1\n";
  std::vector<std::string> origins{""};
  auto add = [&](const std::string& line, const std::string& origin) {
    text += line + "\n";
    origins.push_back(origin);
  };
  auto header = [&](const std::string& value, const char* line, const char* origin) {
    // A blank field writes no line at all, so the reader sees it as not given.
    if (!trimmed(value).empty()) add(std::string(line) + std::string(trimmed(value)), origin);
  };
  header(fields.name, "name ", "名前");
  header(fields.ratedAh, "rated ", "定格容量");
  header(fields.deltaVolt, "sample dv ", "ΔV");
  header(fields.lowestVolt, "limit voltage ", "最低電圧");
  header(fields.longestSec, "limit time ", "最長時間");
  header(fields.mostAh, "limit ah ", "最大容量");
  for (std::size_t i = 0; i < fields.rows.size(); ++i) {
    const StepRow& row = fields.rows[i];
    // Counts table rows, including empty ones that are skipped: with row 1 empty, a problem in row
    // 2 is still reported as step 2.
    const std::string who = "ステップ " + formatNumber(static_cast<std::int64_t>(i + 1), Pattern::Whole);
    if (row == StepRow{}) continue;  // a row added and left empty
    // Caught here because the setting would otherwise move up to where the reader expects the
    // kind, and the problem would name the wrong thing.
    if (trimmed(row.kind).empty()) return {std::nullopt, who + ": 種類がありません"};
    std::string line = trimmed(row.label).empty() ? std::string() : std::string(trimmed(row.label)) + ": ";
    line += std::string(trimmed(row.kind));
    if (!trimmed(row.setting).empty()) line += " " + std::string(trimmed(row.setting));
    add(line, who);
    std::string_view ends = row.ends;
    // Each piece between semicolons becomes an end line under its step. Blank pieces are dropped,
    // so a trailing semicolon does no harm.
    while (!trimmed(ends).empty()) {
      const std::size_t cut = ends.find(';');
      const std::string_view end = trimmed(ends.substr(0, cut));
      ends.remove_prefix(cut == std::string_view::npos ? ends.size() : cut + 1);
      if (!end.empty()) add("  end " + std::string(end), who + " の終了条件");
    }
  }
  ProgramReading reading = readProgramText(text);
  if (reading.program) return {std::move(reading.program), {}};
  // "3 行目: why" -> "ステップ 1: why"
  std::string problem = reading.problem;
  // With one step, one end condition and no header fields, "3 行目: why" finds origins[2] and
  // becomes "ステップ 1 の終了条件: why". A problem without a line number, with one out of range or about
  // the heading keeps the reader's own words.
  const std::size_t mark = problem.find(" 行目: ");
  double number = 0;
  if (mark != std::string::npos && parseDecimal(problem.substr(0, mark), number) && number >= 1 &&
      number <= static_cast<double>(origins.size()) && !origins[static_cast<std::size_t>(number) - 1].empty())
    problem =
        origins[static_cast<std::size_t>(number) - 1] + ": " + problem.substr(mark + std::string(" 行目: ").size());
  return {std::nullopt, problem};
}

}  // namespace kelvora
