#include "settings_dialog_fixture.h"
#include "ui/twips.h"

namespace kelvora::test {
namespace {

TEST(Twips, FifteenToAPixelAt96DpiRoundingHalvesToEven) {
  EXPECT_EQ(twipsToPixels(5145, 96), 343);
  EXPECT_EQ(twipsToPixels(-60, 96), -4);
  EXPECT_EQ(twipsToPixels(15, 144), 2);   // 1.5
  EXPECT_EQ(twipsToPixels(45, 144), 4);   // 4.5
  EXPECT_EQ(twipsToPixels(1440, 120), 120);
}

TEST_F(SettingsDialogTest, OpensAtItsSizeCentredOnTheMainWindowWithoutMinMaxButtons) {
  owner.setGeometry(100, 80, 720, 600);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  open(0);
  const QRect client = twipsRect(0, 0, 5145 - 90, 4185 - 480, &dialog);
  EXPECT_EQ(dialog.size(), client.size());
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 1);
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(dialog.parentWidget(), &owner);
}

TEST_F(SettingsDialogTest, BoxesUseTheBoldHouseFontAndRightAlignTheirText) {
  open(0);
  for (const char* name : {"txtMaxAmp", "txtTestData", "txtAddress2", "txtSampleTime"}) {
    const QLineEdit* b = box(name);
    EXPECT_TRUE(b->font().bold()) << name;
    EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 11.25) << name;
    EXPECT_EQ(b->font().families().value(0), "ＭＳ Ｐゴシック") << name;
    EXPECT_TRUE(b->alignment() & Qt::AlignRight) << name;
  }
  EXPECT_DOUBLE_EQ(option("optControl0")->font().pointSizeF(), 9.75);
}

}  // namespace
}  // namespace kelvora::test
