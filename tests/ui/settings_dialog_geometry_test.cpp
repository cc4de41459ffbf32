#include "settings_dialog_fixture.h"

#include <QImage>
#include <QLabel>

#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>
#include "ui/twips.h"

namespace kelvora::test {
namespace {

TEST(Twips, FifteenToAPixelAt96DpiRoundingHalvesToEven) {
  EXPECT_EQ(twipsToPixels(5145, 96), 343);
  EXPECT_EQ(twipsToPixels(-60, 96), -4);
  EXPECT_EQ(twipsToPixels(15, 144), 2);  // 1.5
  EXPECT_EQ(twipsToPixels(45, 144), 4);  // 4.5
  EXPECT_EQ(twipsToPixels(1440, 120), 120);
}

TEST_F(SettingsDialogTest, OpensAtItsSizeCentredOnTheMainWindowWithoutMinMaxButtons) {
  owner.setGeometry(100, 80, 720, 600);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  open(0);
  const QRect client = twipsRect(0, 0, 5145 - 90, 4725 - 480, &dialog);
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
    // From the left of the row ("Max") to the end of the value label, and from
    // the value to the end of its unit.
    const QRect row = value->geometry();
    EXPECT_GE(widestGap(image, row.top(), row.bottom() + 1, 0, row.right() + 1), 4)
        << name << " reads " << ("Max" + value->text()).toStdString() << " without a gap";
    const QLabel* unit = nullptr;
    for (const QLabel* l : group->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (l != value && l->geometry().left() > row.left() &&
          std::abs(l->geometry().center().y() - row.center().y()) < 4 &&
          (!unit || l->geometry().left() < unit->geometry().left()))
        unit = l;
    ASSERT_TRUE(unit) << name;
    EXPECT_GE(widestGap(image, row.top(), row.bottom() + 1, row.left(), unit->geometry().right() + 1), 4)
        << name << " reads " << (value->text() + unit->text()).toStdString() << " without a gap";
  }
}

// Whether a pixel differs plainly from the colour behind the controls.
bool inked(const QImage& image, int x, int y, QColor background) {
  const QColor c = image.pixelColor(x, y);
  return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
             std::abs(c.blue() - background.blue()) >
         48;
}

// The runs of rows of a column span that hold ink, as [first, last] pairs.
std::vector<std::pair<int, int>> inkedRows(const QImage& image, int left, int right, int top, int bottom) {
  const QColor background = image.pixelColor(left, top);
  std::vector<std::pair<int, int>> runs;
  bool inRun = false;
  for (int y = top; y <= bottom; ++y) {
    bool ink = false;
    for (int x = left; x <= right && !ink; ++x) ink = inked(image, x, y, background);
    if (ink && !inRun) runs.emplace_back(y, y);
    if (ink) runs.back().second = y;
    inRun = ink;
  }
  return runs;
}

TEST_F(SettingsDialogTest, TheTestModeCirclesStandAGapApart) {
  open(0);
  QRadioButton* cc = option("optTestMode0");
  QRadioButton* cr = option("optTestMode1");
  ASSERT_TRUE(cc->isEnabled());
  ASSERT_EQ(cc->logicalDpiY(), 96);
  QWidget* group = cc->parentWidget();
  const QImage image = group->grab().toImage();
  // The circles' column: the options' left end, clear of their texts.
  const int left = cc->x();
  const int right = cc->x() + cc->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, cc) - 1;
  const auto circles = inkedRows(image, left, right, cc->y(), cr->geometry().bottom());
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_GE(circles[1].first - circles[0].second - 1, 3)
      << "circles at rows " << circles[0].first << ".." << circles[0].second << " and " << circles[1].first << ".."
      << circles[1].second;
}

// 変更 and キャンセル where they always stood; 試験条件... beside them, its text
// whole and inside the dialog.
TEST_F(SettingsDialogTest, TheTestOptionsButtonLeavesThePairInPlaceAndShowsItsText) {
  open(0);
  EXPECT_EQ(button("cmdChange")->geometry(), twipsRect(1140, 3300, 1215, 375, &dialog));
  EXPECT_EQ(button("cmdCancel")->geometry(), twipsRect(2700, 3300, 1215, 375, &dialog));
  QPushButton* options = button("cmdTestOptions");
  EXPECT_GT(options->geometry().left(), button("cmdCancel")->geometry().right());
  EXPECT_LE(options->geometry().right(), dialog.width() - 1);
  EXPECT_LE(options->fontMetrics().horizontalAdvance(options->text()) + 8, options->width());
  // 試験プログラム... below them, its right edge under 試験条件...'s, its text whole.
  QPushButton* program = button("cmdProgram");
  EXPECT_GT(program->geometry().top(), options->geometry().bottom());
  EXPECT_EQ(program->geometry().right(), options->geometry().right());
  EXPECT_LE(program->fontMetrics().horizontalAdvance(program->text()) + 8, program->width());
}

TEST_F(SettingsDialogTest, TheButtonsStandClearOfTheBottom) {
  open(0);
  ASSERT_EQ(dialog.logicalDpiY(), 96);
  const QImage image = dialog.grab().toImage();
  for (const char* name : {"cmdProgram", "cmdTestOptions", "cmdChange", "cmdCancel"}) {
    const QRect b = button(name)->geometry();
    const auto painted = inkedRows(image, b.left(), b.right(), b.top(), image.height() - 1);
    ASSERT_FALSE(painted.empty()) << name;
    EXPECT_GE(image.height() - 1 - painted.back().second, 6) << name;
  }
}

// The captions at the left of the rows: right-aligned labels of the pages.
TEST_F(SettingsDialogTest, EveryRowCaptionKeepsItsSidesClear) {
  open(0);
  int checked = 0;
  for (const char* pageName : {"fraStd", "fraComm"}) {
    QWidget* page = find<QWidget>(QString::fromLatin1(pageName));
    showPageOf(page->findChild<QLineEdit*>());
    const QImage image = page->grab().toImage();
    for (QLabel* caption : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (!(caption->alignment() & Qt::AlignRight)) continue;
      const QRect r = caption->geometry();
      const QColor background = image.pixelColor(r.topLeft());
      int first = r.right() + 1, last = r.left() - 1;
      // Also left of the label: a caption wider than its label would spill there.
      for (int x = std::max(0, r.left() - 8); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
          if (inked(image, x, y, background)) first = std::min(first, x), last = std::max(last, x);
      EXPECT_GE(first - r.left(), 4) << caption->text().toStdString();
      EXPECT_GE(r.right() - last, 4) << caption->text().toStdString();
      ++checked;
    }
  }
  EXPECT_EQ(checked, 11);
}

}  // namespace
}  // namespace kelvora::test
