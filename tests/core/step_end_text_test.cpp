#include "core/step_end_text.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(StepEndText, NamesTheQuantityComparisonValueAndAction) {
  struct Row {
    StepEnd end;
    const char* text;
  };
  for (const Row& row : {
           Row{{StepQuantity::Voltage, StepComparison::AtMost, 11.8, StepAction::Next, {}}, "voltage <= 11.800 next"},
           Row{{StepQuantity::StepTime, StepComparison::AtLeast, 600, StepAction::Goto, "rest1"},
               "time >= 600 goto rest1"},
           Row{{StepQuantity::VoltageDrop, StepComparison::AtLeast, 0.01, StepAction::Stop, "満充電"},
               "drop >= 0.010 stop 満充電"},
           Row{{StepQuantity::VoltageSlope, StepComparison::AtMost, -0.0005, StepAction::Next, {}},
               "slope <= -0.0005 next"},
           Row{{StepQuantity::StepAh, StepComparison::AtLeast, 0.25, StepAction::Next, {}}, "ah >= 0.25 next"},
           Row{{StepQuantity::StepWh, StepComparison::AtLeast, 3, StepAction::Next, {}}, "wh >= 3 next"},
           Row{{StepQuantity::TestAh, StepComparison::AtLeast, 1.5, StepAction::Next, {}}, "testah >= 1.5 next"},
           Row{{StepQuantity::TestWh, StepComparison::AtLeast, 20, StepAction::Next, {}}, "testwh >= 20 next"},
       })
    EXPECT_EQ(stepEndText(row.end), row.text);
}

}  // namespace
}  // namespace kelvora
