#include "settings_dialog_fixture.h"

namespace kelvora::test {
namespace {

TEST_F(SettingsDialogTest, OpensAtItsSizeCentredOnTheMainWindowWithoutMinMaxButtons) {
  owner.setGeometry(100, 80, 720, 600);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  open(0);
  const ui::Twips twips = ui::Twips::forScreen();
  EXPECT_EQ(dialog.size(), QSize(twips.px(5145 - 90), twips.px(4185 - 480)));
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
