// The whole program and kelvora-thermometer.txt: no thermometer and no word of
// one without the file, the module's sensors read on their own cycle with it,
// and a damaged file one box, no temperature read and the program running on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/application.h"
#include "core/thermometer_reader.h"
#include "files/thermometer_settings.h"
#include "program_folder.h"
#include "support/case_names.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

struct ThermometerFileCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no file
  bool reads;                       // the program reads the module
  bool box;                         // one box names the file
  friend void PrintTo(const ThermometerFileCase& c, std::ostream* os) { *os << c.name; }
};

class ThermometerFile : public ::testing::TestWithParam<ThermometerFileCase> {};

TEST_P(ThermometerFile, ReadsTheModuleOrNothing) {
  const ThermometerFileCase& c = GetParam();
  test::ProgramFolder folder;
  if (c.file) folder.write(kThermometerSettingsName, *c.file);
  test::VirtualPlatform platform;
  platform.thermometer.registers = {{4, 253}};
  Application app{platform, folder.path()};
  ASSERT_TRUE(app.start());
  platform.time.runFor(2600);

  int boxes = 0;
  for (const std::string& text : platform.prompter.texts())
    if (text.find(kThermometerSettingsName) != std::string::npos) ++boxes;
  EXPECT_EQ(boxes, c.box ? 1 : 0);
  ASSERT_EQ(app.thermometer() != nullptr, c.reads);
  EXPECT_EQ(platform.thermometerSettings.has_value(), c.reads);
  if (!c.reads) {
    EXPECT_TRUE(platform.thermometer.requests.empty());
    return;
  }
  // A read each 500 ms, at 500 to 2500.
  EXPECT_EQ(platform.thermometer.requests.size(), 5u);
  EXPECT_EQ(platform.thermometerSettings->address, 9);
  ASSERT_EQ(app.thermometer()->readings().size(), 1u);
  EXPECT_EQ(app.thermometer()->readings()[0].fault, SensorFault::None);
  EXPECT_DOUBLE_EQ(app.thermometer()->readings()[0].celsius, 25.3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ThermometerFile,
    ::testing::Values(
        ThermometerFileCase{"absent", std::nullopt, false, false},
        ThermometerFileCase{"aSensor",
                            "Kelvora thermometer 1\nport=COM7\naddress=9\ncycle_ms=500\nsensor=T1 register=4\n", true,
                            false},
        ThermometerFileCase{"damaged", "Kelvora thermometer 1\nport=COM7\naddress=300\nsensor=T1 register=4\n", false,
                            true}),
    test::RowName());

}  // namespace
}  // namespace kelvora
