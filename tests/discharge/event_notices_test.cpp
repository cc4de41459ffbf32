#include "discharge/event_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/load_tables.h"
#include "support/case_names.h"
#include "support/discharge_rig.h"
#include "support/recording_announcer.h"

namespace kelvora::test {
namespace {

using Calls = std::vector<std::string>;

// A poster that keeps every post as "URL BODY".
class RecordingPoster : public WebhookPoster {
 public:
  void post(const std::string& url, const std::string& body) override { posts.push_back(url + " " + body); }
  std::vector<std::string> posts;
};

// The discharge room as the window wires it, its test events and its channels'
// alarms told to the rules with the given switches.
struct NoticeRig {
  explicit NoticeRig(NoticeSwitches switches = {}) : notices(rig.state, announcer, switches) {
    rig.control.events().listen([this](const TestTold& told) { notices.onTestEvent(told.channel, told.event); });
    rig.readyChannel(kCh1, "cell1");
    rig.state.Setting[kCh1].EndVolt = 10.5;
    rig.clock.start();
  }
  // The display refresh of a channel whose alarm field shows code.
  void refresh(Channel ch, std::int16_t code) {
    rig.state.Run[ch].AlarmCode = code;
    notices.onAlarmShown(ch);
  }
  // CH1's test started as the operator starts it, its start question answered yes.
  void start() {
    rig.prompter.answers({true});
    rig.control.onStartClick(kCh1);
  }
  // CH1's test runs until its cell reads below its end voltage.
  void endOnVoltage() {
    start();
    rig.reading(kCh1, 11.0);
    rig.time.runFor(2000);
    rig.reading(kCh1, 10.2);
    rig.time.runFor(3000);
  }

  // Every notice posted to two webhooks as bench-1's.
  void postToWebhooks() {
    notices.setWebhooks(poster, rig.time, meter, {{"https://a.example/1", "http://b.example/2"}, "bench-1"});
  }
  // The one body posted to both webhooks since the last look; empty when none.
  std::string posted() {
    const std::vector<std::string> posts = std::exchange(poster.posts, {});
    if (posts.empty()) return {};
    EXPECT_EQ(posts.size(), 2u);
    const std::string body = posts[0].substr(posts[0].find(' ') + 1);
    EXPECT_EQ(posts[0], "https://a.example/1 " + body);
    EXPECT_EQ(posts.at(1), "http://b.example/2 " + body);
    return body;
  }

  DischargeRig rig;
  RecordingAnnouncer announcer;
  EventNotices notices;
  RecordingPoster poster;
  RunMeter meter{rig.state};
};

bool holds(const std::string& body, const std::string& part) { return body.find(part) != std::string::npos; }

const Calls kEndCalls{"sound", "alert", "Kelvora: CH1 試験終了: 終止電圧到達 (cell1)"};

// A test that reached its end voltage is told once, in all three ways; a test
// ended by the operator's 終了 is not told, nor are a start and a resumption.
TEST(EventNotices, AnEndByItselfIsToldOnceAndAnEndByHandIsNot) {
  NoticeRig n;
  n.endOnVoltage();
  ASSERT_FALSE(isTrue(n.rig.state.Run[kCh1].Testing));
  EXPECT_EQ(n.announcer.calls, kEndCalls);
  n.rig.time.runFor(10000);
  EXPECT_EQ(n.announcer.calls, kEndCalls);

  n.announcer.calls.clear();
  n.start();
  n.rig.reading(kCh1, 12.0);
  n.rig.time.runFor(2000);
  n.rig.prompter.answers({true});
  n.rig.control.onEndClick(kCh1);
  ASSERT_FALSE(isTrue(n.rig.state.Run[kCh1].Testing));
  EXPECT_EQ(n.announcer.calls, Calls{});
}

// A graded end names its grade, as the panel's banner does; an end without
// one names none.
TEST(EventNotices, AnEndNamesItsGrade) {
  struct Row {
    Grade grade;
    const char* told;
  };
  for (const Row& row : {Row{Grade::Pass, "Kelvora: CH1 試験終了: 終止電圧到達 合格 (cell1)"},
                         Row{Grade::Fail, "Kelvora: CH1 試験終了: 終止電圧到達 不合格 (cell1)"},
                         Row{Grade::None, "Kelvora: CH1 試験終了: 終止電圧到達 (cell1)"}}) {
    NoticeRig n;
    n.rig.control.setResultOf([&row](Channel) {
      TestResult result;
      result.grade = row.grade;
      return std::optional<TestResult>(result);
    });
    n.endOnVoltage();
    EXPECT_EQ(n.announcer.calls, (Calls{"sound", "alert", row.told}));
  }
}

// An alarm is told when it appears, not at every refresh that shows it; one that
// went away and came back, or another alarm in its place, is told again; a
// channel whose communication is off tells nothing.
TEST(EventNotices, AnAlarmIsToldOnceWhenItAppears) {
  NoticeRig n;
  const Channel ch2{1};
  n.rig.readyChannel(ch2, "cell2");
  for (int i = 0; i < 5; ++i) n.refresh(ch2, alarmCode(ComCode::NoReply));
  EXPECT_EQ(n.announcer.calls, (Calls{"sound", "alert", "Kelvora: CH2 アラーム: COM Err 2"}));

  n.announcer.calls.clear();
  n.refresh(ch2, alarmCode(ComCode::Ok));
  n.refresh(ch2, alarmCode(ComCode::Ok));
  EXPECT_EQ(n.announcer.calls, Calls{});
  n.refresh(ch2, alarmCode(ComCode::NoReply));
  n.refresh(ch2, kAlarmOverHeat);
  n.refresh(ch2, kAlarmOverHeat);
  EXPECT_EQ(n.announcer.calls, (Calls{"sound", "alert", "Kelvora: CH2 アラーム: COM Err 2", "sound", "alert",
                                      "Kelvora: CH2 アラーム: OverHeat"}));

  n.announcer.calls.clear();
  const Channel ch3{2};
  n.refresh(ch3, kAlarmOverVolt);
  EXPECT_EQ(n.announcer.calls, Calls{});
}

// With webhooks, each notice is posted to every one of them, and an end by
// hand too, though it calls no attention at the bench; a body names the test
// and its figures only where there is one.
TEST(EventNotices, EachNoticeAndAnEndByHandArePostedToEveryWebhook) {
  NoticeRig n;
  n.postToWebhooks();
  n.endOnVoltage();
  const std::string ended = n.posted();
  EXPECT_TRUE(holds(ended, R"j({"bench":"bench-1","channel":1,"cell":"cell1","event":"ended","reason":"end_voltage",)j"
                           R"j("Ah":0.0000,"Wh":0.0000,"grade":null,"time":"2026-12-22T10:00:)j"))
      << ended;
  EXPECT_TRUE(holds(ended, R"j(+00:00","text":"CH1 試験終了: 終止電圧到達 (cell1)"})j")) << ended;
  EXPECT_EQ(n.announcer.calls, kEndCalls);

  n.announcer.calls.clear();
  n.start();
  n.rig.prompter.answers({true});
  n.rig.control.onEndClick(kCh1);
  // The second test of the name writes cell1_001.csv.
  const std::string byHand = n.posted();
  EXPECT_TRUE(holds(byHand, R"j("event":"ended","reason":"manual",)j")) << byHand;
  EXPECT_TRUE(holds(byHand, R"j("text":"CH1 試験終了: 手動 (cell1_001)")j")) << byHand;
  EXPECT_EQ(n.announcer.calls, Calls{});

  n.refresh(kCh1, kAlarmOverHeat);
  const std::string alarm = n.posted();
  EXPECT_TRUE(holds(alarm, R"j("cell":null,"event":"alarm","reason":"OverHeat","Ah":null,"Wh":null,"grade":null,)j"))
      << alarm;
  n.refresh(kCh1, kAlarmOverHeat);
  EXPECT_EQ(n.posted(), "");

  n.notices.onResumeRefused(Channel{1});
  const std::string refused = n.posted();
  EXPECT_TRUE(holds(refused, R"j("channel":2,"cell":null,"event":"not_resumed","reason":null,)j")) << refused;
  EXPECT_TRUE(holds(refused, R"j("text":"CH2 の試験を再開できません"})j")) << refused;
}

// Without webhooks nothing is posted, an end by hand included.
TEST(EventNotices, WithoutWebhooksNothingIsPosted) {
  NoticeRig n;
  n.endOnVoltage();
  n.start();
  n.rig.prompter.answers({true});
  n.rig.control.onEndClick(kCh1);
  n.refresh(kCh1, kAlarmOverHeat);
  EXPECT_EQ(n.poster.posts, Calls{});
}

struct SwitchCase {
  const char* name;
  NoticeSwitches switches;
  Calls calls;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class EventNoticeSwitches : public ::testing::TestWithParam<SwitchCase> {};

// Each way switched off in the settings is left out, for an end and an alarm alike.
TEST_P(EventNoticeSwitches, LeaveTheirWayOut) {
  NoticeRig n(GetParam().switches);
  n.endOnVoltage();
  EXPECT_EQ(n.announcer.calls, GetParam().calls);
  n.announcer.calls.clear();
  n.refresh(kCh1, kAlarmOverPower);
  Calls alarm = GetParam().calls;
  if (!alarm.empty() && alarm.back().starts_with("Kelvora:")) alarm.back() = "Kelvora: CH1 アラーム: OverPower";
  EXPECT_EQ(n.announcer.calls, alarm);
}

INSTANTIATE_TEST_SUITE_P(EventNotices, EventNoticeSwitches,
                         ::testing::Values(SwitchCase{"soundOff", {false, true, true}, {"alert", kEndCalls[2]}},
                                           SwitchCase{"alertOff", {true, false, true}, {"sound", kEndCalls[2]}},
                                           SwitchCase{"desktopOff", {true, true, false}, {"sound", "alert"}},
                                           SwitchCase{"allOff", {false, false, false}, {}}),
                         RowName());

}  // namespace
}  // namespace kelvora::test
