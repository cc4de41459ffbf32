#include "status_page/status_document.h"

#include "core/cell_grade.h"
#include "core/load_tables.h"
#include "core/numbers.h"

namespace kelvora {
namespace {

// A JSON string: quotes, backslashes and control characters escaped, and '<'
// too, so that the text can never close a tag of the page it lands in.
void putString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<') {
      out += "\\u00";
      out += formatHexByte(byte);
    } else {
      out += c;
    }
  }
  out += '"';
}

void putKey(std::string& out, std::string_view key) {
  putString(out, key);
  out += ':';
}

void putBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// One quantity's line as [[seconds, value], ...]; a point the same as the one
// before it as written (a bucket of one sample gives its sample four times) is left out.
void putLine(std::string& out, const CurveEnvelope& curve, CurveEnvelope::Quantity quantity, int decimals) {
  out += '[';
  if (!curve.empty()) {
    std::string last;
    for (const LinePoint& p : curve.lineInColumns(quantity, curve.firstAt(), curve.lastAt(), kCurveColumns)) {
      std::string point = '[' + formatDecimals(p.seconds, 1) + ',' + formatDecimals(p.value, decimals) + ']';
      if (point == last) continue;
      if (!last.empty()) out += ',';
      out += point;
      last = std::move(point);
    }
  }
  out += ']';
}

void putChannel(std::string& out, const State& state, const LiveRuns& runs, Channel ch) {
  const ChannelRun& run = state.Run[ch];
  const DeviceStatus& status = state.Status[ch];
  const bool communicating = isTrue(state.Setting[ch].UseCom);
  const bool testing = isTrue(run.Testing);
  const RunFigures& figures = runs.figures(ch);
  out += '{';
  putKey(out, "channel");
  putString(out, channelName(ch));
  out += ',';
  putKey(out, "cell");
  putString(out, run.FileName);
  out += ',';
  putKey(out, "communicating");
  putBool(out, communicating);
  out += ',';
  putKey(out, "testing");
  putBool(out, testing);
  out += ',';
  // The load's own readings, none while the channel does not communicate.
  putKey(out, "volts");
  out += communicating ? formatDecimals(status.pvVolt, 3) : "null";
  out += ',';
  putKey(out, "amps");
  out += communicating ? formatDecimals(status.pvAmp, 3) : "null";
  out += ',';
  // The run's figures, as the graph window's table gives them.
  const bool hasRun = !figures.empty();
  const RunSummary summary = hasRun ? runs.summary(ch) : RunSummary{};
  putKey(out, "ah");
  out += hasRun ? formatDecimals(summary.capacityAh, 3) : "null";
  out += ',';
  putKey(out, "wh");
  out += hasRun ? formatDecimals(summary.energyWh, 3) : "null";
  out += ',';
  putKey(out, "elapsed");
  putString(out, run.ElapsedText);
  out += ',';
  putKey(out, "step");
  putString(out, "");
  out += ',';
  const bool endReached = isTrue(run.EndReached);
  putKey(out, "endReached");
  putBool(out, endReached);
  out += ',';
  putKey(out, "end");
  putString(out, endReached ? endReasonText(run.EndCause == EndReason::None ? EndReason::Voltage : run.EndCause)
                 : isTrue(run.EndedByHand) ? std::string_view("終了 (手動)")
                                           : std::string_view());
  out += ',';
  putKey(out, "grade");
  putString(out, testing ? std::string_view() : gradeText(run.EndGrade));
  out += ',';
  putKey(out, "alarm");
  putString(out, communicating && isAlarm(run.AlarmCode) ? alarmCaption(run.AlarmCode) : "");
  out += ',';
  putKey(out, "curve");
  out += '{';
  putKey(out, "volts");
  putLine(out, figures.curve(), CurveEnvelope::Quantity::Volts, 3);
  out += ',';
  putKey(out, "amps");
  putLine(out, figures.curve(), CurveEnvelope::Quantity::Amps, 3);
  out += "}}";
}

}  // namespace

std::string statusDocument(const State& state, const LiveRuns& runs, std::string_view localTime) {
  std::string out = "{";
  putKey(out, "time");
  putString(out, localTime);
  out += ',';
  putKey(out, "channels");
  out += '[';
  for (Channel ch : kChannels) {
    if (ch != kCh1) out += ',';
    putChannel(out, state, runs, ch);
  }
  out += "]}";
  return out;
}

}  // namespace kelvora
