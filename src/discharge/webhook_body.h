#pragma once
#include <optional>
#include <string>

#include "core/cell_grade.h"
#include "core/channel.h"

namespace kelvora {

// What a webhook's body tells of one notice.
struct WebhookNotice {
  std::string bench;
  Channel channel = kCh1;
  std::string cell;    // the test's name; empty: none
  std::string event;   // "ended", "alarm" or "not_resumed"
  std::string reason;  // the end reached or the alarm; empty: none
  std::optional<double> ampHours;
  std::optional<double> wattHours;
  Grade grade = Grade::None;
  std::string time;  // ISO 8601, local with its offset
  std::string text;  // the sentence the desktop notification shows
};

// The notice as one JSON object on one line: {"bench":…,"channel":1,"cell":…,
// "event":…,"reason":…,"Ah":…,"Wh":…,"grade":"pass"|"fail"|null,"time":…,
// "text":…}, what is empty or absent as null.
std::string webhookBody(const WebhookNotice& notice);

// The end's key in a body: "end_voltage", "capacity", "energy", "time", and
// "manual" for an end by hand (None).
const char* endReasonKey(EndReason reason);

}  // namespace kelvora
