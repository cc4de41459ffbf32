/*
 * Turns the emulator's text inputs into state and reads the result back field by field:
 * command-line arguments through parseOptions, key lists through setLoadKeys, and typed commands
 * through parseCommand. The first two return false and fill an error text when they refuse, while
 * parseCommand answers with a Command of kind Invalid. describeLoad and usageText go the other way
 * and are searched for the text a user should see. Each test builds its own objects, so none
 * depends on another.
 */
#include "loadsim/options.h"

#include <gtest/gtest.h>

#include "loadsim/commands.h"
#include "loadsim/load_keys.h"

namespace kelvora::loadsim {
namespace {

TEST(LoadSimOptionsTest, LoadSpecsSetInitialStateInEngineeringUnits) {
  Options o;
  std::string error;
  ASSERT_TRUE(parseOptions({"--link", "/tmp/COM1", "--baud", "9600", "--load",
                            "2,pc=1,on=1,mode=cr,cr=10.25,maxamp=5,maxpower=150,delay=20,flags=overheat+overvolt,"
                            "misreport=mode",
                            "--load", "4"},
                           o, error))
      << error;
  EXPECT_EQ(o.baud, 9600);
  ASSERT_EQ(o.loads.size(), 2u);
  const Load& l = o.loads[0];
  EXPECT_EQ(l.address, 2);
  EXPECT_TRUE(l.pcControl);
  EXPECT_TRUE(l.loadOn);
  EXPECT_EQ(l.mode, 3);
  // The load keeps integers in fixed steps: 10.25 ohm is 1025 hundredths, 5 A below is 5000 mA,
  // and 150 W is 1500 tenths.
  EXPECT_EQ(l.crData, 1025);
  EXPECT_EQ(l.maxAmp, 5000);
  EXPECT_EQ(l.maxPower, 1500);
  EXPECT_EQ(l.faults.delayMs, 20);
  EXPECT_EQ(l.faults.forcedFlags, kFlagOverHeat | kFlagOverVolt);
  EXPECT_EQ(l.faults.misreport, Misreport::Mode);
  EXPECT_EQ(o.loads[1].address, 4);
}

TEST(LoadSimOptionsTest, RefusesWhatCannotBeServed) {
  // Each row must fail for its own reason, so the rest of it stays acceptable. For example, 70 A
  // would be 70000 mA, more than the 65535 that 16 bits hold.
  const std::vector<std::vector<std::string>> bad = {
      {"--load", "1"},                                // no link
      {"--link", "x", "--load", "1", "--load", "1"},  // one address twice
      {"--link", "x", "--load", "1", "--load", "2", "--load", "3", "--load", "4", "--load", "5"},
      {"--link", "x", "--load", "255"},
      {"--link", "x", "--load", "1,cc=70"},       // 70 A does not fit a frame
      {"--link", "x", "--load", "1,garbage=10"},  // shorter than a frame
      {"--link", "x", "--load", "1,flags=hot"},
      {"--link", "x", "--load", "1,misreport=volt"},  // not a read-back field
      {"--link", "x", "--load", "1,chem=lipo"},
      {"--link", "x", "--load", "1,cells=0"},
      {"--link", "x", "--baud"},
      {"--link", "x", "--frobnicate", "1"},
  };
  for (const auto& args : bad) {
    Options o;
    std::string error;
    EXPECT_FALSE(parseOptions(args, o, error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

TEST(LoadSimOptionsTest, ChemistryAndCellsGiveThePackVoltagesInEitherOrder) {
  for (const char* keys : {"chem=li-ion,cells=3", "cells=3,chem=li-ion"}) {
    Load l;
    std::string error;
    ASSERT_TRUE(setLoadKeys(l, keys, error)) << error;
    EXPECT_EQ(l.battery.chemistry, Chemistry::LiIon) << keys;
    EXPECT_EQ(l.battery.cells, 3) << keys;
    // Three cells at 4.20 V give 12.60 V full, and three at 3.35 V give 10.05 V empty.
    EXPECT_DOUBLE_EQ(l.battery.fullVolt, 12.6) << keys;
    EXPECT_DOUBLE_EQ(l.battery.emptyVolt, 10.05) << keys;
    EXPECT_NE(describeLoad(l).find("chem=li-ion cells=3 "), std::string::npos);
  }
}

TEST(LoadSimOptionsTest, HelpListsEveryPresetWithItsVoltages) {
  const std::string help = usageText();
  for (const char* line :
       {"linear      straight",
        "li-ion      4.20 to 3.35 V a cell at rest, end 3.00 V; cells=3: 12.60 to 10.05 V, end 9.00 V",
        "lifepo4     3.40 to 2.90 V a cell at rest, end 2.50 V",
        "lead-acid   2.12 to 1.96 V a cell at rest, end 1.75 V; cells=6: 12.72 to 11.73 V, end 10.50 V",
        "nimh        1.40 to 1.15 V a cell at rest, end 1.00 V"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

TEST(LoadSimOptionsTest, RefusedKeyListChangesNothing) {
  Load l;
  std::string error;
  // The valid cc comes first on purpose: had keys been applied one by one, ccData would be 2000 by
  // the time soc is refused.
  EXPECT_FALSE(setLoadKeys(l, "cc=2,soc=1.5", error));
  EXPECT_EQ(l.ccData, 0);
  EXPECT_EQ(l.battery.stateOfCharge, 1.0);
  EXPECT_NE(error.find("soc"), std::string::npos);
}

TEST(LoadSimCommandsTest, KeyShortcutsAndVerbs) {
  const Command silent = parseCommand("silent 1 on");
  EXPECT_EQ(silent.kind, Command::Kind::Set);
  EXPECT_EQ(silent.address, 1);
  EXPECT_EQ(silent.pairs, "silent=on");
  // The trailing carriage return must not end up in the pairs.
  const Command set = parseCommand("set 2 pc=1,on=0\r");
  EXPECT_EQ(set.kind, Command::Kind::Set);
  EXPECT_EQ(set.pairs, "pc=1,on=0");
  EXPECT_EQ(parseCommand("vanish").kind, Command::Kind::Vanish);
  EXPECT_EQ(parseCommand("show 3").kind, Command::Kind::Show);
  // The refusals cover an address out of range, one that is no number, an unknown key, a surplus
  // word, a bad argument and an empty line.
  for (const char* bad : {"delay 300 5", "delay x 5", "nosuchkey 1 2", "vanish now", "events maybe", ""})
    EXPECT_EQ(parseCommand(bad).kind, Command::Kind::Invalid) << bad;
}

}  // namespace
}  // namespace kelvora::loadsim
