#include "report/core/alarm_text.h"

namespace kelvora::report {

std::string_view alarmText(int code) {
  switch (code) {
    case 0: return "None";
    case 1: return "COM Err 1";
    case 2: return "COM Err 2";
    case 3: return "COM Err 3";
    case 10: return "OverHeat";
    case 11: return "OverVolt";
    case 12: return "OverPower";
    case 13: return "WrongVolt";
    default: return "-";
  }
}

}  // namespace kelvora::report
