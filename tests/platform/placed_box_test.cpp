// Where the prompter's boxes open: real boxes and widgets on the screen of the
// platform the tests run on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <ostream>

#include "platform/qt_prompter.h"
#include "support/case_names.h"
#include "support/open_boxes.h"

namespace kelvora {
namespace {

using test::globalRect;
using test::openBox;
using test::whenOpen;

// An owner window with a control in its middle that must stay in sight, where
// a box centred on the window would lie.
class PlacedBoxTest : public ::testing::Test {
 protected:
  PlacedBoxTest() {
    owner_.setGeometry(100, 100, 600, 400);
    control_->setGeometry(250, 170, 100, 30);
    owner_.show();
  }

  // Where a box is, checked against the control and the screen.
  void expectClearOfTheControl(const QMessageBox& box, const char* what) const {
    const QRect frame = box.frameGeometry();
    EXPECT_FALSE(frame.intersects(globalRect(*control_))) << what;
    EXPECT_TRUE(box.screen()->availableGeometry().contains(frame)) << what;
  }

  QWidget owner_;
  QPushButton* control_ = new QPushButton(QStringLiteral("開始"), &owner_);
  QtPrompter prompter_{&owner_, {control_}};
};

struct BoxKind {
  const char* name;
  std::function<void(Prompter&, const std::string& text)> open;
  friend void PrintTo(const BoxKind& c, std::ostream* os) { *os << c.name; }
};

class PlacedBoxKindTest : public PlacedBoxTest, public ::testing::WithParamInterface<BoxKind> {};

TEST_P(PlacedBoxKindTest, OpensWhereItHidesNoControlToKeepInSight) {
  bool seen = false;
  whenOpen(QStringLiteral("box"), [&](QMessageBox& box) {
    seen = true;
    expectClearOfTheControl(box, GetParam().name);
    box.close();
  });
  GetParam().open(prompter_, "box");
  EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlacedBoxKindTest,
    ::testing::Values(BoxKind{"question", [](Prompter& p, const std::string& t) { p.askYesNo(t, kQuestionCaption); }},
                      BoxKind{"message", [](Prompter& p, const std::string& t) { p.showMessage(t, kAppTitle); }},
                      // The error box does not block: the check runs on the loop below.
                      BoxKind{"error",
                              [](Prompter& p, const std::string& t) {
                                p.reportError(t, kAppTitle);
                                QApplication::processEvents();
                              }}),
    test::RowName());

// An error box stays open while a question comes and a second error box
// opens during the question: none hides another.
TEST_F(PlacedBoxTest, ABoxOpensWhereItHidesNoOtherOpenBox) {
  prompter_.reportError("first error", kAppTitle);
  bool seen = false;
  whenOpen(QStringLiteral("question"), [&](QMessageBox& question) {
    prompter_.reportError("second error", kAppTitle);
    const QMessageBox* first = openBox(QStringLiteral("first error"));
    const QMessageBox* second = openBox(QStringLiteral("second error"));
    seen = first != nullptr && second != nullptr;
    if (seen) {
      EXPECT_FALSE(question.frameGeometry().intersects(first->frameGeometry()));
      EXPECT_FALSE(second->frameGeometry().intersects(first->frameGeometry()));
      EXPECT_FALSE(second->frameGeometry().intersects(question.frameGeometry()));
      for (const QMessageBox* box : {first, static_cast<const QMessageBox*>(&question), second})
        expectClearOfTheControl(*box, qPrintable(box->text()));
    }
    question.close();
  });
  prompter_.askYesNo("question", kQuestionCaption);
  EXPECT_TRUE(seen);
}

// The window moves, or shows for the first time at its own place: the open
// box moves along, clear of the control where it now is.
TEST_F(PlacedBoxTest, AnOpenErrorBoxMovesWithItsOwnerWindow) {
  prompter_.reportError("error", kAppTitle);
  QMessageBox* box = openBox(QStringLiteral("error"));
  ASSERT_NE(box, nullptr);
  const QRect before = box->frameGeometry();
  owner_.move(owner_.pos() + QPoint(0, before.center().y() - globalRect(*control_).top()));
  QApplication::processEvents();
  ASSERT_TRUE(before.intersects(globalRect(*control_))) << "the control must have come under the box's old place";
  expectClearOfTheControl(*box, "after the move");
}

}  // namespace
}  // namespace kelvora
