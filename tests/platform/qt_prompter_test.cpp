#include "platform/qt_prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/open_boxes.h"

namespace kelvora {
namespace {

// What the operator sees in the open box, and what they do with it.
struct SeenBox {
  bool found = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  QStringList buttons;
  QString defaultButton;
  QWidget* parent = nullptr;
};

class QtPrompterTest : public ::testing::Test {
 protected:
  // Once the box is open: records it, then acts on it.
  static void whenOpen(SeenBox& seen, std::function<void(QMessageBox&)> act) {
    QTimer::singleShot(0, [&seen, act = std::move(act)] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen.found = true;
      seen.icon = box->icon();
      seen.caption = box->windowTitle();
      seen.text = box->text();
      for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
      seen.defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
      seen.parent = box->parentWidget();
      act(*box);
    });
  }
  static std::function<void(QMessageBox&)> click(const QString& caption) {
    return [caption](QMessageBox& box) {
      for (QAbstractButton* b : box.buttons())
        if (b->text() == caption) QTest::mouseClick(b, Qt::LeftButton);
    };
  }

  QWidget owner_;
  QtPrompter prompter_{&owner_};
};

TEST_F(QtPrompterTest, QuestionShowsTheBoxOfTheOwnerWithYesAsDefault) {
  SeenBox seen;
  whenOpen(seen, click(QStringLiteral("はい")));
  EXPECT_TRUE(prompter_.askYesNo("''通信を開始しますか？ ''", kQuestionCaption));
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.caption, QStringLiteral("確認画面"));
  EXPECT_EQ(seen.text, QStringLiteral("''通信を開始しますか？ ''"));
  EXPECT_EQ(seen.buttons.size(), 2);
  EXPECT_TRUE(seen.buttons.contains(QStringLiteral("はい")));
  EXPECT_TRUE(seen.buttons.contains(QStringLiteral("いいえ")));
  EXPECT_EQ(seen.defaultButton, QStringLiteral("はい"));
  EXPECT_EQ(seen.parent, &owner_);
}

TEST_F(QtPrompterTest, OnlyYesCountsAsConsent) {
  struct Case {
    const char* what;
    std::function<void(QMessageBox&)> act;
    bool consent;
  };
  const Case cases[] = {
      {"yes", click(QStringLiteral("はい")), true},
      {"no", click(QStringLiteral("いいえ")), false},
      {"escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
      {"enter takes the default", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, true},
      {"window closed", [](QMessageBox& b) { b.close(); }, false},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    whenOpen(seen, c.act);
    EXPECT_EQ(prompter_.askYesNo("q", "c"), c.consent) << c.what;
    EXPECT_TRUE(seen.found) << c.what;
  }
}

// The question asked with いいえ as its default: the same box, and Return
// declines; only はい consents.
TEST_F(QtPrompterTest, QuestionWithNoAsDefaultDeclinesOnReturn) {
  struct Case {
    const char* what;
    std::function<void(QMessageBox&)> act;
    bool consent;
  };
  const Case cases[] = {
      {"enter takes the default", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, false},
      {"yes", click(QStringLiteral("はい")), true},
      {"escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    whenOpen(seen, c.act);
    EXPECT_EQ(prompter_.askYesNoDefaultNo("''CH1 ...開始しますか？ ''", kQuestionCaption), c.consent) << c.what;
    ASSERT_TRUE(seen.found) << c.what;
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.caption, QStringLiteral("確認画面"));
    EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("いいえ")) << c.what;
    EXPECT_EQ(seen.parent, &owner_);
  }
}

TEST_F(QtPrompterTest, MessageHasOnlyOkAndNoIcon) {
  SeenBox seen;
  whenOpen(seen, click(QStringLiteral("OK")));
  prompter_.showMessage("Error : fnc_SystemData_Save", kAppTitle);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.caption, QStringLiteral("Kelvora"));
  EXPECT_EQ(seen.text, QStringLiteral("Error : fnc_SystemData_Save"));
  EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
  EXPECT_EQ(seen.parent, &owner_);
}

using test::openBoxesWithText;

// The error boxes open with the call still returning at once, one per text, and
// leave the owner window to the operator.
TEST_F(QtPrompterTest, ErrorReportReturnsAtOnceWithAModelessBoxThatCountsRepeats) {
  owner_.show();
  const QString text = QStringLiteral("Error : fncCSV_SampleData_Save");
  prompter_.reportError(text.toStdString(), kAppTitle);
  std::vector<QMessageBox*> boxes = openBoxesWithText(text);
  ASSERT_EQ(boxes.size(), 1u);
  QMessageBox& box = *boxes[0];
  EXPECT_EQ(box.windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(box.parentWidget(), &owner_);
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Kelvora"));
  EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
  ASSERT_EQ(box.buttons().size(), 1);
  EXPECT_EQ(box.buttons()[0]->text(), QStringLiteral("OK"));
  EXPECT_TRUE(box.informativeText().isEmpty());

  for (int i = 0; i < 29; ++i) prompter_.reportError(text.toStdString(), kAppTitle);
  EXPECT_EQ(openBoxesWithText(text).size(), 1u);
  EXPECT_TRUE(box.informativeText().contains(QStringLiteral("29"))) << box.informativeText().toStdString();

  // Another text has its own box.
  prompter_.reportError("Error : fnc_SystemData_Save", kAppTitle);
  EXPECT_EQ(openBoxesWithText(QStringLiteral("Error : fnc_SystemData_Save")).size(), 1u);
}

TEST_F(QtPrompterTest, ClosedErrorBoxOpensAgainAtTheNextReportAndReleasesWhoWaits) {
  owner_.show();
  const std::string text = "Error : fnc_SystemData_Save";
  int released = 0;
  prompter_.whenErrorsClosed([&] { ++released; });
  EXPECT_EQ(released, 1);  // nothing open: at once

  prompter_.reportError(text, kAppTitle);
  prompter_.whenErrorsClosed([&] { ++released; });
  // The box outlives its owner's window being hidden, as at the close.
  owner_.hide();
  std::vector<QMessageBox*> boxes = openBoxesWithText(QString::fromStdString(text));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(released, 1);
  QTest::mouseClick(boxes[0]->buttons()[0], Qt::LeftButton);
  EXPECT_EQ(released, 2);
  EXPECT_TRUE(openBoxesWithText(QString::fromStdString(text)).empty());

  prompter_.reportError(text, kAppTitle);
  boxes = openBoxesWithText(QString::fromStdString(text));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->informativeText().isEmpty());
}

// Boxes of two texts open (a sample-file failure, then a failed save at the
// close): who waits is released only once the last of them is closed.
TEST_F(QtPrompterTest, WhoWaitsForTheBoxesWaitsForEveryOneOfThem) {
  owner_.show();
  const QString first = QStringLiteral("Error : fncCSV_SampleData_Save");
  const QString second = QStringLiteral("Error : fnc_SystemData_Save");
  prompter_.reportError(first.toStdString(), kAppTitle);
  prompter_.reportError(second.toStdString(), kAppTitle);
  int released = 0;
  prompter_.whenErrorsClosed([&] { ++released; });
  for (const QString& text : {first, second}) {
    EXPECT_EQ(released, 0) << text.toStdString();
    const std::vector<QMessageBox*> boxes = openBoxesWithText(text);
    ASSERT_EQ(boxes.size(), 1u) << text.toStdString();
    QTest::mouseClick(boxes[0]->buttons()[0], Qt::LeftButton);
  }
  EXPECT_EQ(released, 1);
}

// The close puts the running program's boxes away: each closes as its OK would,
// and who waits for them is released.
TEST_F(QtPrompterTest, ClosingTheErrorsClosesEveryBoxAndReleasesWhoWaits) {
  owner_.show();
  const QString first = QStringLiteral("Error : fncCSV_SampleData_Save");
  const QString second = QStringLiteral("Error : fnc_SystemData_Save");
  prompter_.reportError(first.toStdString(), kAppTitle);
  prompter_.reportError(second.toStdString(), kAppTitle);
  int released = 0;
  prompter_.whenErrorsClosed([&] { ++released; });
  prompter_.closeErrors();
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(openBoxesWithText(first).empty());
  EXPECT_TRUE(openBoxesWithText(second).empty());
  prompter_.closeErrors();  // none open: nothing to do
  prompter_.reportError(first.toStdString(), kAppTitle);
  EXPECT_EQ(openBoxesWithText(first).size(), 1u);
}

TEST_F(QtPrompterTest, OwnerDestroyedWhileTheBoxIsOpenIsNoConsent) {
  auto* owner = new QWidget;
  QtPrompter prompter(owner);
  SeenBox seen;
  whenOpen(seen, [owner](QMessageBox&) { delete owner; });
  EXPECT_FALSE(prompter.askYesNo("q", "c"));
  EXPECT_TRUE(seen.found);
}

}  // namespace
}  // namespace kelvora
