/*
 * Follows the keys r, resistance, rp, tau and chem from a key list through setLoadKeys into the
 * battery, then out again through describeLoad and usageText. The battery holds ohms and seconds,
 * while r and rp are given and shown in milliohm, so both conversions are covered. A table of
 * accepted lists fixes which figure wins when a preset and explicit keys meet. The other tests
 * cover refused lists, plausible preset figures, the one-second pulse reading and the help text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/numbers.h"
#include "loadsim/chemistry.h"
#include "loadsim/load_keys.h"
#include "loadsim/options.h"
#include "support/case_names.h"

namespace kelvora::loadsim {
namespace {

// A key list and the battery's ohmic resistance, fast polarization and its time
// constant after it, on a load that starts as the emulator's default.
struct KeysCase {
  std::string name;
  std::string keys;
  // Expected battery fields in ohm, even where the key list gives milliohm.
  double ohm, fastOhm, tauSeconds;
  // GoogleTest finds this by argument lookup and prints the key list for a failing row.
  friend void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.keys; }
};

class ResistanceKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ResistanceKeysTest, SetTheBatteryAndShowInTheirOwnUnits) {
  const KeysCase& c = GetParam();
  Load l;
  std::string error;
  ASSERT_TRUE(setLoadKeys(l, c.keys, error)) << error;
  EXPECT_NEAR(l.battery.resistanceOhm, c.ohm, 1e-12);
  EXPECT_NEAR(l.battery.fastPolarizationOhm, c.fastOhm, 1e-12);
  EXPECT_NEAR(l.battery.fastTauSeconds, c.tauSeconds, 1e-12);
  const std::string shown = describeLoad(l);
  // The four fields must stand together in this order; the spaces at both ends keep a match from
  // starting or stopping inside another field.
  EXPECT_NE(shown.find(" resistance=" + formatNumber(c.ohm, Pattern::Fixed3) +
                       " r=" + formatNumber(c.ohm * 1000, Pattern::Fixed3) +
                       " rp=" + formatNumber(c.fastOhm * 1000, Pattern::Fixed3) +
                       " tau=" + formatNumber(c.tauSeconds, Pattern::Fixed3) + " "),
            std::string::npos)
      << shown;
}

// Cells multiply a preset's resistances but not its time constant: six lead-acid cells give 6 x 4
// = 24 mohm and 6 x 0.6 = 3.6 mohm, with tau still 5 s. A given r is for the whole battery, so
// r=50 with three li-ion cells stays 50 mohm while rp becomes 3 x 7 = 21 mohm.
INSTANTIATE_TEST_SUITE_P(
    Keys, ResistanceKeysTest,
    ::testing::Values(KeysCase{"nothing given keeps the default", "cc=1", 0.05, 0, 0},
                      KeysCase{"r in milliohm", "r=35", 0.035, 0, 0},
                      KeysCase{"resistance in ohm", "resistance=0.2", 0.2, 0, 0},
                      KeysCase{"the later of the two", "resistance=0.2,r=30", 0.03, 0, 0},
                      KeysCase{"all zero", "r=0,rp=0,tau=0", 0, 0, 0},
                      KeysCase{"rp and tau", "rp=4.5,tau=2.5", 0.05, 0.0045, 2.5},
                      // A preset's figures are a cell's times the cells, whichever comes first.
                      KeysCase{"li-ion cell", "chem=li-ion", 0.035, 0.007, 3},
                      KeysCase{"lead-acid block cells after chem", "chem=lead-acid,cells=6", 0.024, 0.0036, 5},
                      KeysCase{"lead-acid block cells before chem", "cells=6,chem=lead-acid", 0.024, 0.0036, 5},
                      KeysCase{"linear whatever its cells", "chem=linear,cells=3", 0.05, 0, 0},
                      KeysCase{"linear over given figures", "r=80,chem=nimh,chem=linear", 0.08, 0, 0},
                      // What the list gives stays; the rest comes from the preset.
                      KeysCase{"r given", "chem=li-ion,cells=3,r=50", 0.05, 0.021, 3},
                      KeysCase{"resistance given before chem", "resistance=0.1,chem=nimh", 0.1, 0.005, 2},
                      KeysCase{"rp and tau given", "chem=lifepo4,rp=0,tau=1", 0.015, 0, 1}),
    test::RowName());

TEST(ResistanceKeysTest, BadValuesAreRefusedAndChangeNothing) {
  struct Bad {
    const char* keys;
    const char* key;  // named in the error
  };
  // A comma separates keys, so rp=1,5 reads as rp=1 followed by a key named 5, and the error names
  // that one. In the last row a valid chem precedes the bad tau and must not take effect either.
  for (const Bad& b : {Bad{"r=-1", "r"}, Bad{"r=ten", "r"}, Bad{"r=", "r"}, Bad{"r=inf", "r"},
                       Bad{"resistance=-0.1", "resistance"}, Bad{"rp=-0.5", "rp"}, Bad{"rp=1,5", "5"},
                       Bad{"tau=-2", "tau"}, Bad{"tau=2s", "tau"}, Bad{"chem=li-ion,tau=x", "tau"}}) {
    Load l;
    // A value other than the default 0, so that a refusal which reset the battery would show up in
    // the comparison.
    l.battery.fastPolarizationOhm = 0.002;
    const std::string before = describeLoad(l);
    std::string error;
    EXPECT_FALSE(setLoadKeys(l, b.keys, error)) << b.keys;
    EXPECT_EQ(describeLoad(l), before) << b.keys;
    EXPECT_NE(error.find(b.key), std::string::npos) << b.keys << ": " << error;
  }
}

// The figures of the usual cells and packs: an 18650-class li-ion cell some tens
// of milliohm, a 12 V lead-acid block 20 to 30, the fast polarization a small
// share of the ohmic figure settling within a few seconds.
TEST(ResistanceKeysTest, EveryPresetGivesRealisticFigures) {
  struct Range {
    const char* keys;
    double lowOhm, highOhm;
  };
  // The three-cell range is three times the single-cell one; 3 x 35 = 105 mohm lies inside 60 to
  // 240.
  for (const Range& r : {Range{"chem=li-ion", 0.02, 0.08}, Range{"chem=lifepo4", 0.005, 0.04},
                         Range{"chem=lead-acid,cells=6", 0.02, 0.03}, Range{"chem=nimh", 0.01, 0.06},
                         Range{"chem=li-ion,cells=3", 0.06, 0.24}}) {
    Load l;
    std::string error;
    ASSERT_TRUE(setLoadKeys(l, r.keys, error)) << error;
    const Battery& b = l.battery;
    EXPECT_GE(b.resistanceOhm, r.lowOhm) << r.keys;
    EXPECT_LE(b.resistanceOhm, r.highOhm) << r.keys;
    // The share is taken of the same battery's ohmic figure, so the cell count cancels out: li-ion
    // gives 7 / 35 = 0.2.
    EXPECT_GE(b.fastPolarizationOhm, 0.05 * b.resistanceOhm) << r.keys;
    EXPECT_LE(b.fastPolarizationOhm, 0.4 * b.resistanceOhm) << r.keys;
    // Both bounds are inclusive and in use: nimh settles with 2 s and lead-acid with 5 s.
    EXPECT_GE(b.fastTauSeconds, 2) << r.keys;
    EXPECT_LE(b.fastTauSeconds, 5) << r.keys;
  }
}

// 24 + 3.6 (1 - e^(-1/5)) + 6 x 0.065 / 1.4 x 1000 (1 - e^(-1/60)) mohm.
TEST(ResistanceKeysTest, ShowGivesWhatAOneSecondPulseReads) {
  Load l;
  std::string error;
  ASSERT_TRUE(setLoadKeys(l, "chem=lead-acid,cells=6,capacity=7,soc=0.5", error)) << error;
  // The three terms come to 24 + 0.653 + 4.604 = 29.257 mohm.
  EXPECT_NE(describeLoad(l).find(" pulse1s=29.257"), std::string::npos) << describeLoad(l);
}

TEST(ResistanceKeysTest, HelpGivesThePulseFigureAndEveryPresetsDefaults) {
  const std::string help = usageText();
  // The help rounds the same lead-acid block's 29.257 to 29.3, so a change to that preset's
  // figures has to reach this text too.
  for (const char* line :
       {"R = (V1 - V2) / (I2 - I1) = r + rp x (1 - e^(-t/tau))",
        "linear      r 50 mohm, rp 0 mohm, tau 0 s for the battery", "li-ion      r 35 mohm, rp 7 mohm, tau 3 s a cell",
        "lead-acid   r 4 mohm, rp 0.6 mohm, tau 5 s a cell", "pulse reads 29.3 mohm, r being 24.0"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace kelvora::loadsim
