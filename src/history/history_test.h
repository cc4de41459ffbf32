#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "history/test_settings.h"

namespace kelvora {

// Where a test stands in the history: its row is written when its sample file
// is made and completed when it ends; a test taken up again is running again.
enum class TestState { Running, Complete };

// The internal resistance figures of a test that measured them, in mΩ.
struct ResistanceSummary {
  double first = 0;
  double last = 0;
  double mean = 0;
  std::int64_t count = 0;
  bool operator==(const ResistanceSummary&) const = default;
};

// One test as the history keeps it: an index over its sample file, which stays
// the record. Times are local "YYYY-MM-DD hh:mm:ss", which sort as text.
struct TestRow {
  // The row's identity: the bench, the sample file's path and its first line, so
  // that a file name used again by a later test (the earlier file moved away)
  // makes a row of its own.
  std::string bench;     // the PC's name unless set
  std::string filePath;  // the sample file's absolute path, UTF-8
  std::string firstLine;  // the date and time of the file's first data line, "YYYY/MM/DD,hh:mm:ss"
  std::string pathBytes;  // a path that is no UTF-8: its own bytes in hexadecimal (history/stored_path)
  std::string cell;      // the file name without its _NNN counter and extension
  int channel = 0;       // 1..4; 0 when not known (an imported file)
  int address = -1;      // the load's address; -1 when not known
  std::string model;     // "3710A", "3711A"; empty when not known
  std::string started;
  std::string ended;  // empty while running
  TestState state = TestState::Running;
  std::string endReason;  // "終止電圧到達", "容量到達", ...; empty when ended by hand or running
  double capacityAh = 0;
  double energyWh = 0;
  double meanAmps = 0;
  double startVolts = 0;
  double minVolts = 0;
  double endVolts = 0;
  std::optional<ResistanceSummary> resistance;  // only when measured
  double ratedAh = 0;                           // 0: no rated capacity given
  std::string grade;                            // "合格", "不合格"; empty when not graded
  std::string sha256;                           // of the sample file, 64 lower-case hex digits; empty while running
  std::int64_t lineCount = 0;                   // the sample file's lines, header included
  TestSettings settings;                        // mode, setpoint and end voltage of its first data line

  bool operator==(const TestRow&) const = default;
  bool sameTest(const TestRow& other) const {
    return bench == other.bench && filePath == other.filePath && pathBytes == other.pathBytes &&
           firstLine == other.firstLine;
  }
};

std::string_view stateText(TestState state);
std::optional<TestState> stateOf(std::string_view text);

}  // namespace kelvora
