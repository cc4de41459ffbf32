// Reads arbitrary bytes as a program text. A reading is a program or a
// problem, never both; a program the checks accept is written and read back
// as the same program, and its preview ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "program/program_checks.h"
#include "program/program_preview.h"
#include "program/program_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kelvora::ProgramReading reading = kelvora::readProgramText(text);
  if (reading.program.has_value() == !reading.problem.empty()) std::abort();
  if (!reading.program) return 0;
  const kelvora::ChannelCapacity roomy{.maxAmp = 1e9, .maxPowerW = 1e9, .minOhm = 0, .maxOhm = 500, .pollPeriodMs = 1};
  (void)kelvora::programPreview(*reading.program);
  if (!kelvora::programRefusals(*reading.program, roomy).empty()) return 0;
  const kelvora::ProgramReading again = kelvora::readProgramText(kelvora::programText(*reading.program));
  if (!again.program || !(*again.program == *reading.program)) std::abort();
  return 0;
}
