#pragma once
#include <ostream>

#include "core/load_tables.h"

namespace kelvora {

// A ComCode in a test's message: its name and number.
inline std::ostream& operator<<(std::ostream& os, ComCode code) {
  switch (code) {
    case ComCode::Ok: return os << "Ok(0)";
    case ComCode::PortFailed: return os << "PortFailed(1)";
    case ComCode::NoReply: return os << "NoReply(2)";
    case ComCode::Mismatch: return os << "Mismatch(3)";
  }
  return os << "ComCode(" << alarmCode(code) << ")";
}

}  // namespace kelvora
