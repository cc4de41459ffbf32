#pragma once
#include <cstdint>
#include <string>

#include "core/cell_grade.h"
#include "core/channel.h"
#include "core/flag.h"
#include "core/load_tables.h"
#include "core/test_options.h"

namespace kelvora {

// Settings of one channel; persisted in dsetSystem.ini, edited in the settings dialog.
struct ChannelSetting {
  std::int16_t UseModel = 0;  // index into ModelName
  double MaxAmp = 0;          // A
  double MaxPower = 0;        // W
  Flag ControlPC = kFalse;    // true: PC control, false: Local
  std::int16_t TestMode = 0;  // 1 CC, 2 CP, 3 CR
  double TestData = 0;        // A for CC, ohm for CR
  double EndVolt = 0;         // V
  std::int16_t Address = 0;   // 0..254 on the shared line
  Flag UseCom = kFalse;       // communication on ("通信開始")
  Flag Sync = kFalse;         // follows CH1's start and end ("連動")
};

// Settings common to all channels; persisted.
struct CommSetting {
  std::int16_t ComPort = 0;     // COM1..COM16
  std::int16_t BaudIndex = 0;   // index into BaudRate
  std::int16_t SampleTime = 0;  // s between CSV lines
  std::int32_t ComTime = 0;     // ms between poll ticks
};

// Run state of one channel; never persisted.
struct ChannelRun {
  std::string FileName;
  Flag Testing = kFalse;
  Flag EndReached = kFalse;
  std::int32_t ElapsedSec = 0;
  std::string ElapsedText;
  std::int32_t LastSaveSec = 0;
  Flag FileMade = kFalse;
  Flag SettingPending = kFalse;
  Flag ControlPending = kFalse;
  Flag LoadRequest = kFalse;
  std::int16_t RetryCount = 0;
  ComCode ComError = ComCode::Ok;
  std::int16_t AlarmCode = 0;
  // DeviceStatus::Commits when the test began: readings taken since differ.
  std::uint32_t CommitsAtStart = 0;
  // For a test taken up again after the program went away: when, and since when.
  std::string ResumedText;
  // Which end the test reached by itself; None while it runs or after an end by hand.
  EndReason EndCause = EndReason::None;
  // A program's end: the reason of the step end that stopped it, or the safety
  // limit reached ("最低電圧", "最長時間", "最大容量"); empty otherwise.
  std::string EndDetail;
  // The test was ended by hand (終了): the panel says so until the next test.
  Flag EndedByHand = kFalse;
  // The grade the ended test's results line gives it; None while it runs and
  // for a test without criteria.
  Grade EndGrade = Grade::None;
};

// The last status reply the sequencer accepted, in engineering units.
struct DeviceStatus {
  double MaxAmp = 0;
  double MaxPower = 0;
  double pvVolt = 0;
  double pvAmp = 0;
  double pvWat = 0;
  double pvOhm = 0;
  Flag PCControl = kFalse;
  Flag LoadOn = kFalse;
  Flag WrongVolt = kFalse;
  Flag OverHeat = kFalse;
  Flag OverVolt = kFalse;
  Flag OverPower = kFalse;
  std::int16_t TestMode = 0;
  double TestData = 0;
  double CCData = 0;
  double CPData = 0;
  double CRData = 0;
  // Replies stored so far, counting on past its top; tells a fresh reading from
  // one that was there before.
  std::uint32_t Commits = 0;
};

// Values staged for the frame being built, in device units (mA, 0.1 W, 0.01 ohm).
struct RequestStage {
  std::int16_t StageAddress = 0;
  Flag StageLoad = kFalse;
  Flag StagePC = kFalse;
  std::int32_t StageMaxAmp = 0;
  std::int32_t StageMaxPower = 0;
  std::int16_t StageMode = 0;
  std::int32_t StageData = 0;
};

// Raw values of the latest decoded status reply, in device units.
struct DeviceReply {
  std::int32_t RawAmp = 0;
  std::int32_t RawVolt = 0;
  std::int32_t RawWat = 0;
  std::int32_t RawMaxAmp = 0;
  std::int32_t RawMaxPower = 0;
  std::int32_t RawOhm = 0;
  Flag RawPC = kFalse;
  Flag RawLoad = kFalse;
  Flag RawWrongVolt = kFalse;
  Flag RawOverHeat = kFalse;
  Flag RawOverVolt = kFalse;
  Flag RawOverPower = kFalse;
  std::int16_t RawMode = 0;
  std::int32_t RawData = 0;
  std::int32_t RawCCData = 0;
  std::int32_t RawCPData = 0;
  std::int32_t RawCRData = 0;
};

}  // namespace kelvora
