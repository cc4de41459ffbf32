// The close of the close signals: the settings are saved and the program ends
// at once, whatever error box is open.
#include <gtest/gtest.h>

#include "app/application.h"
#include "program_folder.h"
#include "support/case_names.h"
#include "ui/main_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

struct OpenBoxCase {
  const char* name;
  InstanceClaim claim;  // FolderNotWritable: a box is open from the start
  bool saveFails;       // the close's save fails and opens its box
  bool closeBoxFirst;   // the window's close box was used before, and waits
  friend void PrintTo(const OpenBoxCase& c, std::ostream* os) { *os << c.name; }
};

class CloseNow : public ::testing::TestWithParam<OpenBoxCase> {
 protected:
  CloseNow() {
    app.setExitHandler([this] { ++exits; });
  }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
  int exits = 0;
};

TEST_P(CloseNow, SavesAndEndsAtOnceWhateverBoxIsOpen) {
  const OpenBoxCase& c = GetParam();
  platform.claim = c.claim;
  ASSERT_TRUE(app.start());
  if (c.saveFails) std::filesystem::create_directory(folder / "dsetSystem.ini");  // no file can go there
  if (c.closeBoxFirst) {
    app.requestClose();
    ASSERT_EQ(exits, 0) << "the close box waits for the save box";
  }

  app.closeNow();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(app.window().isVisible());
  if (!c.saveFails) {
    EXPECT_EQ(folder.read("dsetSystem.ini"), test::kFirstRunSettings);
  }
  const std::size_t boxes = platform.prompter.boxes.size();
  EXPECT_EQ(boxes, (c.claim == InstanceClaim::FolderNotWritable ? 1u : 0u) + (c.saveFails ? 1u : 0u));

  // The program ended once: neither another signal nor the box's OK ends it again.
  app.closeNow();
  platform.prompter.closeErrors();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(platform.prompter.boxes.size(), boxes);
}

INSTANTIATE_TEST_SUITE_P(
    OpenBoxes, CloseNow,
    ::testing::Values(OpenBoxCase{"no box", InstanceClaim::Claimed, false, false},
                      OpenBoxCase{"box from the start", InstanceClaim::FolderNotWritable, false, false},
                      OpenBoxCase{"save box", InstanceClaim::Claimed, true, false},
                      OpenBoxCase{"close box waiting for the save box", InstanceClaim::Claimed, true, true}),
    test::RowName());

}  // namespace
}  // namespace kelvora
