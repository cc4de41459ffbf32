// The main window's error boxes as notices: a box's text once while boxes are
// open, again after they were closed, each with the local time of its report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/forwarding_prompter.h"
#include "app/noticing_prompter.h"
#include "support/fake_views.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

class NoticingPrompterTest : public ::testing::Test {
 protected:
  NoticingPrompterTest() { forward->setTarget(&boxes); }

  std::vector<std::string> noticeTexts() const {
    std::vector<std::string> texts;
    for (const auto& n : notices.notices) texts.push_back(n.text);
    return texts;
  }

  test::VirtualTime time{test::VirtualTime::utcMs(2026, 12, 22, 9, 0, 0, 0)};
  test::ScriptedPrompter boxes;
  test::FakeNoticeList notices;
  ForwardingPrompter* forward = new ForwardingPrompter;
  NoticingPrompter prompter{std::unique_ptr<Prompter>(forward), time, notices};
};

TEST_F(NoticingPrompterTest, AnErrorBoxIsOneNoticeWhileItStandsAndAgainOnceClosed) {
  prompter.reportError("Error : fncCSV_SampleData_Save", "Kelvora");
  time.spend(1000);
  prompter.reportError("Error : fncCSV_SampleData_Save", "Kelvora");  // the box counts it
  time.spend(1000);
  prompter.reportError("試験の記録を保存できませんでした。", "Kelvora");
  EXPECT_EQ(noticeTexts(),
            (std::vector<std::string>{"試験の記録を保存できませんでした。", "Error : fncCSV_SampleData_Save"}));
  EXPECT_EQ(notices.notices[0].localTime.second, 2);
  EXPECT_EQ(notices.notices[1].localTime.second, 0);
  EXPECT_EQ(notices.notices[1].localTime.hour, 18);  // local: UTC + 9 h
  EXPECT_EQ(boxes.laterFailures("Error : fncCSV_SampleData_Save"), 1);

  boxes.closeErrors();
  prompter.reportError("Error : fncCSV_SampleData_Save", "Kelvora");
  EXPECT_EQ(notices.notices.size(), 3u);
  EXPECT_EQ(notices.notices[0].text, "Error : fncCSV_SampleData_Save");
}

// Questions and messages answer a click of the operator's: they are the boxes' only.
TEST_F(NoticingPrompterTest, QuestionsAndMessagesAreNoNotices) {
  boxes.answer(true);
  EXPECT_TRUE(prompter.askYesNo("設定を変更しますか？", "確認画面"));
  prompter.showMessage("CH1 :ファイル名を入力してください。", "確認画面");
  EXPECT_TRUE(notices.notices.empty());
  EXPECT_EQ(boxes.boxes.size(), 2u);
  int closed = 0;
  prompter.whenErrorsClosed([&] { ++closed; });
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace kelvora
