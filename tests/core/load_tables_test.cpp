// The numbers and captions every room takes from the load tables, written out:
// a change here changes the frames, the files or the panels.
#include "core/load_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text_tables.h"

namespace kelvora {
namespace {

TEST(LoadTables, Modes) {
  struct Row {
    long number;
    std::string name, unit;
    Pattern pattern;
  };
  const Row rows[] = {{0, "-", "-", Pattern::Fixed3},
                      {1, "CC", "A", Pattern::Fixed3},
                      {2, "CP", "W", Pattern::Fixed1},
                      {3, "CR", "Ω", Pattern::Fixed2}};
  ASSERT_EQ(kModes.size(), std::size(rows));
  TextTables tables;
  tables.fill();
  for (const Row& r : rows) {
    const ModeInfo& m = kModes[static_cast<std::size_t>(r.number)];
    EXPECT_EQ(m.name, r.name);
    EXPECT_EQ(m.unit, r.unit);
    EXPECT_EQ(m.pattern, r.pattern) << r.name;
    EXPECT_EQ(tables.ModeName[static_cast<std::size_t>(r.number)], r.name);
    EXPECT_EQ(tables.UnitSymbol[static_cast<std::size_t>(r.number)], r.unit);
  }
  EXPECT_EQ(kModeCC, 1);
  EXPECT_EQ(kModeCP, 2);
  EXPECT_EQ(kModeCR, 3);
  EXPECT_EQ(setpointMode(2), &kModes[2]);
  for (long none : {0L, -1L, 4L, 255L}) EXPECT_EQ(setpointMode(none), nullptr) << none;
}

TEST(LoadTables, Models) {
  ASSERT_NE(modelAt(0), nullptr);
  ASSERT_NE(modelAt(1), nullptr);
  EXPECT_EQ(std::string(modelAt(0)->name), "3710A");
  EXPECT_EQ(modelAt(0)->maxAmp, 30);
  EXPECT_EQ(modelAt(0)->maxPower, 150);
  EXPECT_EQ(std::string(modelAt(1)->name), "3711A");
  EXPECT_EQ(modelAt(1)->maxAmp, 30);
  EXPECT_EQ(modelAt(1)->maxPower, 300);
  EXPECT_EQ(modelAt(-1), nullptr);
  EXPECT_EQ(modelAt(2), nullptr);
  TextTables tables;
  tables.fill();
  EXPECT_EQ(tables.ModelName[0], "3710A");
  EXPECT_EQ(tables.ModelName[1], "3711A");
}

TEST(LoadTables, AlarmCodesAndCaptions) {
  struct Row {
    long code;
    std::string caption;
    bool alarm;
  };
  const Row rows[] = {{0, "None", false},     {1, "COM Err 1", true}, {2, "COM Err 2", true},  {3, "COM Err 3", true},
                      {10, "OverHeat", true}, {11, "OverVolt", true}, {12, "OverPower", true}, {13, "WrongVolt", true},
                      {4, "-", false},        {9, "-", false},        {14, "-", false},        {-1, "-", false}};
  for (const Row& r : rows) {
    EXPECT_EQ(alarmCaption(r.code), r.caption) << r.code;
    EXPECT_EQ(isAlarm(r.code), r.alarm) << r.code;
  }
  EXPECT_EQ(alarmCode(ComCode::Ok), 0);
  EXPECT_EQ(alarmCode(ComCode::PortFailed), 1);
  EXPECT_EQ(alarmCode(ComCode::NoReply), 2);
  EXPECT_EQ(alarmCode(ComCode::Mismatch), 3);
  EXPECT_EQ(kAlarmOverHeat, 10);
  EXPECT_EQ(kAlarmOverVolt, 11);
  EXPECT_EQ(kAlarmOverPower, 12);
  EXPECT_EQ(kAlarmWrongVolt, 13);
}

}  // namespace
}  // namespace kelvora
