#include "report/cli/history_report.h"

#include <algorithm>
#include <optional>

#include "core/cell_grade.h"
#include "core/numbers.h"
#include "history/capacity_trend.h"
#include "report/cli/json_fields.h"
#include "report/cli/report_json.h"
#include "report/cli/report_text.h"
#include "report/cli/report_words.h"
#include "report/cli/text_table.h"
#include "results/figure_text.h"

namespace kelvora::report {
namespace {

bool complete(const TestRow& t) { return t.state == TestState::Complete; }
std::string whole(std::int64_t n) { return formatNumber(n, Pattern::Whole); }
std::string channelText(int channel) { return channel > 0 ? "CH" + whole(channel) : "-"; }
// A change with its sign: "+0.050", "-0.050", "0.000".
std::string signedText(const std::string& shown, double value) { return value > 0 ? "+" + shown : shown; }

// The grade and the end reason as the history holds them ("合格", "終止電圧到達"), by their JSON names.
std::string gradeJson(const std::string& grade) {
  for (Grade g : {Grade::Pass, Grade::Fail, Grade::None})
    if (gradeText(g) == grade) return jsonString(gradeKey(g));
  return jsonString(grade);
}
std::string endJson(const TestRow& t) {
  if (t.endReason.empty()) return complete(t) ? jsonString(endKey(EndReason::None)) : "null";
  for (EndReason e : {EndReason::Voltage, EndReason::Capacity, EndReason::Energy, EndReason::Time, EndReason::Program,
                      EndReason::Limit})
    if (endReasonText(e) == t.endReason) return jsonString(endKey(e));
  return jsonString(t.endReason);
}

std::optional<double> ratedShare(const TestRow& t) {
  if (t.ratedAh <= 0 || !complete(t)) return std::nullopt;
  return t.capacityAh / t.ratedAh * 100;
}

void writeTrendText(std::ostream& out, const CapacityTrend& trend) {
  if (!trend.ahPer30Days) {
    out << "傾向: -（開始が 1 日以上離れた完了した試験が 2 件以上要ります）\n";
  } else {
    out << "傾向: " << signedText(formatSignificant(*trend.ahPer30Days, 3, 3), *trend.ahPer30Days)
        << " Ah / 30 日（最小二乗、" << whole(static_cast<std::int64_t>(trend.tests)) << " 件、" << trend.first
        << " から " << trend.last << "）\n";
  }
  if (trend.firstToLastPercent)
    out << "初回→最終: "
        << signedText(formatNumber(*trend.firstToLastPercent, Pattern::Fixed1), *trend.firstToLastPercent) << " %（"
        << figureText(trend.firstAh) << " Ah → " << figureText(trend.lastAh) << " Ah）\n";
  if (trend.otherSettings > 0)
    out << "設定の違う試験 " << whole(static_cast<std::int64_t>(trend.otherSettings)) << " 件は含めません（"
        << settingsText(trend.settings) << " の試験のみ）\n";
}

// Whether the cell's tests ran with more than one kind of settings: then each shows its own.
bool mixedSettings(const std::vector<TestRow>& tests) {
  const TestRow* known = nullptr;
  for (const TestRow& t : tests) {
    if (!t.settings.known()) continue;
    if (known && !sameSettings(known->settings, t.settings)) return true;
    known = &t;
  }
  return false;
}

std::string settingsJson(const TestSettings& s) {
  return lineObject(
      {{"mode", jsonString(s.mode)}, {"setpoint", jsonString(s.setpoint)}, {"end_voltage_v", jsonString(s.endVolts)}});
}

std::string testJson(const TestRow& t, bool withSettings) {
  Fields fields{{"started", isoTime(t.started)},
                {"ended", t.ended.empty() ? "null" : isoTime(t.ended)},
                {"state", jsonString(stateText(t.state))},
                {"bench", jsonString(t.bench)},
                {"file", jsonString(t.filePath)},
                {"channel", t.channel > 0 ? whole(t.channel) : "null"},
                {"address", t.address >= 0 ? whole(t.address) : "null"},
                {"model", t.model.empty() ? "null" : jsonString(t.model)}};
  if (withSettings) fields.emplace_back("settings", t.settings.known() ? settingsJson(t.settings) : "null");
  if (complete(t)) {
    fields.insert(fields.end(), {{"capacity_ah", formatRoundTrip(t.capacityAh)},
                                 {"rated_ah", t.ratedAh > 0 ? formatRoundTrip(t.ratedAh) : "null"},
                                 {"rated_percent", numberOrNull(ratedShare(t))},
                                 {"energy_wh", formatRoundTrip(t.energyWh)},
                                 {"mean_current_a", formatRoundTrip(t.meanAmps)},
                                 {"voltage_start_v", formatNumber(t.startVolts, Pattern::Fixed3)},
                                 {"voltage_min_v", formatNumber(t.minVolts, Pattern::Fixed3)},
                                 {"voltage_final_v", formatNumber(t.endVolts, Pattern::Fixed3)}});
    if (t.resistance)
      fields.insert(fields.end(), {{"resistance_first_mohm", formatRoundTrip(t.resistance->first)},
                                   {"resistance_last_mohm", formatRoundTrip(t.resistance->last)},
                                   {"resistance_mean_mohm", formatRoundTrip(t.resistance->mean)},
                                   {"resistance_pulses", whole(t.resistance->count)}});
    fields.insert(fields.end(), {{"grade", gradeJson(t.grade)},
                                 {"end_reason", endJson(t)},
                                 {"sha256", t.sha256.empty() ? "null" : jsonString(t.sha256)},
                                 {"lines", whole(t.lineCount)}});
  }
  return lineObject(fields);
}

}  // namespace

std::string ratedShareText(const TestRow& t) {
  const std::optional<double> share = ratedShare(t);
  return share ? formatNumber(*share, Pattern::Fixed1) + " %" : "-";
}

void writeCellHistoryText(std::ostream& out, std::string_view cell, std::string_view database,
                          const std::vector<TestRow>& tests) {
  out << "セル " << cell << ": 試験 " << whole(static_cast<std::int64_t>(tests.size())) << " 件（" << database
      << "）\n";
  if (tests.empty()) return;
  std::vector<std::string> header{"開始",        "ベンチ",        "CH",   "容量 [Ah]", "定格比",
                                  "電力量 [Wh]", "内部抵抗 [mΩ]", "判定", "終了理由",  "ファイル"};
  std::vector<bool> right{false, false, false, true, true, true, true, false, false, false};
  // Tests of more than one kind each name their settings, before the file.
  const bool mixed = mixedSettings(tests);
  if (mixed) {
    header.insert(header.end() - 1, "設定");
    right.insert(right.end() - 1, false);
  }
  std::vector<std::vector<std::string>> rows;
  for (const TestRow& t : tests) {
    const bool done = complete(t);
    rows.push_back({t.started, t.bench, channelText(t.channel), done ? figureText(t.capacityAh) : "-",
                    ratedShareText(t), done ? figureText(t.energyWh) : "-",
                    done && t.resistance ? formatNumber(t.resistance->mean, Pattern::Fixed2) : "-",
                    done && !t.grade.empty() ? t.grade : "-",
                    done ? (t.endReason.empty() ? "-" : t.endReason) : "試験中", t.filePath});
    if (mixed) rows.back().insert(rows.back().end() - 1, t.settings.known() ? settingsText(t.settings) : "-");
  }
  writeTable(out, header, right, rows);
  writeTrendText(out, capacityTrend(tests));
}

void writeCellHistoryJson(std::ostream& out, std::string_view cell, std::string_view database,
                          const std::vector<TestRow>& tests, const std::vector<std::string>& damaged) {
  const CapacityTrend trend = capacityTrend(tests);
  Fields trendFields{
      {"tests", whole(static_cast<std::int64_t>(trend.tests))},
      {"first", trend.tests > 0 ? isoTime(trend.first) : "null"},
      {"last", trend.tests > 0 ? isoTime(trend.last) : "null"},
      {"first_capacity_ah", trend.tests > 0 ? formatRoundTrip(trend.firstAh) : "null"},
      {"last_capacity_ah", trend.tests > 0 ? formatRoundTrip(trend.lastAh) : "null"},
      {"capacity_ah_per_30_days", numberOrNull(trend.ahPer30Days)},
      {"first_to_last_percent", numberOrNull(trend.firstToLastPercent)},
  };
  if (trend.otherSettings > 0) {
    trendFields.emplace_back("settings", settingsJson(trend.settings));
    trendFields.emplace_back("other_settings_left_out", whole(static_cast<std::int64_t>(trend.otherSettings)));
  }
  out << "{\n  \"cell\": " << jsonString(cell) << ",\n  \"database\": " << jsonString(database) << ",\n  \"tests\": [";
  const bool mixed = mixedSettings(tests);
  for (std::size_t i = 0; i < tests.size(); ++i) out << (i == 0 ? "\n    " : ",\n    ") << testJson(tests[i], mixed);
  out << (tests.empty() ? "],\n" : "\n  ],\n");
  out << "  \"damaged\": " << arrayOf(damaged, [](const std::string& d) { return jsonString(d); }) << ",\n";
  out << "  \"trend\": ";
  writeObject(out, trendFields, "  ");
  out << "\n}\n";
}

void writeCellPastText(std::ostream& out, const CellPast& past) {
  if (past.earlier.empty()) {
    writeTextRow(out, "history", past.cell + ": no earlier test");
    return;
  }
  const std::size_t n = past.earlier.size();
  writeTextRow(out, "history",
               past.cell + ": " + whole(static_cast<std::int64_t>(n)) + (n == 1 ? " earlier test" : " earlier tests"));
  for (const EarlierTest& e : past.earlier) {
    const TestRow& t = e.row;
    std::string text = t.started + "  " + figureText(t.capacityAh) + " Ah";
    if (t.ratedAh > 0) text += ", " + ratedShareText(t) + " of rated";
    text += ", " + t.bench;
    if (!e.sameSettings) text += ", other settings: " + settingsText(t.settings);
    writeTextRow(out, "", text);
  }
}

std::string cellPastJson(const CellPast& past) {
  const auto earlier = [](const EarlierTest& e) {
    const TestRow& t = e.row;
    Fields fields{{"started", isoTime(t.started)},
                  {"bench", jsonString(t.bench)},
                  {"file", jsonString(t.filePath)},
                  {"capacity_ah", formatRoundTrip(t.capacityAh)},
                  {"rated_percent", numberOrNull(ratedShare(t))}};
    // A test of another kind names what it ran with.
    if (!e.sameSettings) fields.emplace_back("other_settings", settingsJson(t.settings));
    return lineObject(fields);
  };
  return lineObject({{"cell", jsonString(past.cell)}, {"earlier", arrayOf(past.earlier, earlier)}});
}

}  // namespace kelvora::report
