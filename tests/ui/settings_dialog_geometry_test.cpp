#include "settings_dialog_fixture.h"

#include <QImage>
#include <QLabel>

#include <algorithm>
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

// The widest run of blank pixel columns between the first and the last inked
// column of a strip of an image.
int widestGap(const QImage& image, int top, int bottom, int left, int right) {
  int widest = 0;
  int run = 0;
  bool inked = false;
  for (int x = left; x < right; ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
    if (ink) {
      if (inked) widest = std::max(widest, run);
      inked = true;
      run = 0;
    } else {
      ++run;
    }
  }
  return widest;
}

TEST_F(SettingsDialogTest, TheLimitLabelsLeaveAGapBetweenMaxAndTheValue) {
  open(0);
  for (const char* name : {"lblMaxAmp", "lblMaxPower"}) {
    QLabel* value = dialog.findChild<QLabel*>(name);
    ASSERT_TRUE(value) << name;
    QWidget* group = value->parentWidget();
    const QImage image = group->grab().toImage();
    // From the left of the row ("Max") to the end of the value label.
    const QRect row = value->geometry();
    EXPECT_GE(widestGap(image, row.top(), row.bottom() + 1, 0, row.right() + 1), 4)
        << name << " reads " << ("Max" + value->text()).toStdString() << " without a gap";
  }
}

}  // namespace
}  // namespace kelvora::test
