#include "core/load_tables.h"

#include "core/text_tables.h"

namespace kelvora {
namespace {

struct AlarmEntry {
  std::int16_t code;
  const char* caption;
};

constexpr std::array<AlarmEntry, 8> kAlarmCaptions{{
    {alarmCode(ComCode::Ok), "None"},
    {alarmCode(ComCode::PortFailed), "COM Err 1"},
    {alarmCode(ComCode::NoReply), "COM Err 2"},
    {alarmCode(ComCode::Mismatch), "COM Err 3"},
    {kAlarmOverHeat, "OverHeat"},
    {kAlarmOverVolt, "OverVolt"},
    {kAlarmOverPower, "OverPower"},
    {kAlarmWrongVolt, "WrongVolt"},
}};

const AlarmEntry* alarmEntry(long code) {
  for (const AlarmEntry& e : kAlarmCaptions)
    if (e.code == code) return &e;
  return nullptr;
}

}  // namespace

const char* alarmCaption(long code) {
  const AlarmEntry* e = alarmEntry(code);
  return e ? e->caption : "-";
}

bool isAlarm(long code) { return code != alarmCode(ComCode::Ok) && alarmEntry(code) != nullptr; }

const ModeInfo* setpointMode(long mode) { return mode == kModeNone ? nullptr : tableEntry(kModes, mode); }

const ModelInfo* modelAt(long position) { return tableEntry(kModels, position); }

}  // namespace kelvora
