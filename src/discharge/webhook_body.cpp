#include "discharge/webhook_body.h"

#include "core/numbers.h"

namespace kelvora {
namespace {

constexpr int kFigureDecimals = 4;

// A JSON string: quotes, backslashes and control characters escaped, the rest
// (UTF-8 included) as it stands.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00" + formatHexByte(byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string stringOrNull(const std::string& text) { return text.empty() ? "null" : quoted(text); }

std::string figureOrNull(const std::optional<double>& value) {
  return value ? formatDecimals(*value, kFigureDecimals) : "null";
}

std::string gradeValue(Grade grade) {
  switch (grade) {
    case Grade::Pass: return "\"pass\"";
    case Grade::Fail: return "\"fail\"";
    case Grade::None: break;
  }
  return "null";
}

}  // namespace

const char* endReasonKey(EndReason reason) {
  switch (reason) {
    case EndReason::Voltage: return "end_voltage";
    case EndReason::Capacity: return "capacity";
    case EndReason::Energy: return "energy";
    case EndReason::Time: return "time";
    case EndReason::Program: return "program";
    case EndReason::Limit: return "safety_limit";
    case EndReason::None: break;
  }
  return "manual";
}

std::string webhookBody(const WebhookNotice& n) {
  return "{\"bench\":" + quoted(n.bench) +
         ",\"channel\":" + formatNumber(std::int64_t{n.channel.number()}, Pattern::Whole) +
         ",\"cell\":" + stringOrNull(n.cell) + ",\"event\":" + quoted(n.event) +
         ",\"reason\":" + stringOrNull(n.reason) + ",\"Ah\":" + figureOrNull(n.ampHours) +
         ",\"Wh\":" + figureOrNull(n.wattHours) + ",\"grade\":" + gradeValue(n.grade) + ",\"time\":" + quoted(n.time) +
         ",\"text\":" + quoted(n.text) + "}";
}

}  // namespace kelvora
