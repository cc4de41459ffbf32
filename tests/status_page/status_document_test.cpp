// The status document as a JSON reader takes it: every channel, its figures as
// numbers, and a test's name kept whatever characters it holds.
#include "status_page/status_document.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "core/cell_grade.h"
#include "core/load_tables.h"

namespace kelvora::test {
namespace {

QJsonObject parsed(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
  return document.object();
}

TEST(StatusDocument, NamesEveryChannelWithItsReadingsWhileItCommunicates) {
  State state;
  LiveRuns runs;
  state.Setting[kCh1].UseCom = kTrue;
  state.Status[kCh1].pvVolt = 12.3456;
  state.Status[kCh1].pvAmp = 1.5;
  state.Run[kCh1].Testing = kTrue;
  state.Run[kCh1].ElapsedText = "0:01:02";
  // CH2 does not communicate: its last readings are not shown as its own.
  state.Status[kChannels[1]].pvVolt = 11;
  const QJsonObject document = parsed(statusDocument(state, runs, "2027/01/04 10:00:00"));
  EXPECT_EQ(document["time"].toString(), QStringLiteral("2027/01/04 10:00:00"));
  const QJsonArray channels = document["channels"].toArray();
  ASSERT_EQ(channels.size(), 4);
  const QJsonObject ch1 = channels[0].toObject();
  EXPECT_EQ(ch1["channel"].toString(), QStringLiteral("CH1"));
  EXPECT_DOUBLE_EQ(ch1["volts"].toDouble(), 12.346);
  EXPECT_DOUBLE_EQ(ch1["amps"].toDouble(), 1.5);
  EXPECT_TRUE(ch1["testing"].toBool());
  EXPECT_EQ(ch1["elapsed"].toString(), QStringLiteral("0:01:02"));
  EXPECT_EQ(ch1["step"].toString(), QString());
  EXPECT_TRUE(ch1["ah"].isNull());  // no sample line yet
  EXPECT_TRUE(ch1["curve"].toObject()["volts"].toArray().isEmpty());
  EXPECT_TRUE(channels[1].toObject()["volts"].isNull());
}

TEST(StatusDocument, ShowsHowATestEndedAndItsGradeAndAnAlarm) {
  State state;
  LiveRuns runs;
  const Channel ch = kChannels[2];
  state.Setting[ch].UseCom = kTrue;
  state.Run[ch].EndReached = kTrue;
  state.Run[ch].EndCause = EndReason::Capacity;
  state.Run[ch].EndGrade = Grade::Fail;
  state.Run[ch].AlarmCode = alarmCode(ComCode::NoReply);
  const QJsonObject c = parsed(statusDocument(state, runs, "t"))["channels"].toArray()[2].toObject();
  EXPECT_TRUE(c["endReached"].toBool());
  EXPECT_EQ(c["end"].toString(), QString::fromUtf8(endReasonText(EndReason::Capacity).data()));
  EXPECT_EQ(c["grade"].toString(), QStringLiteral("不合格"));
  EXPECT_EQ(c["alarm"].toString(), QString::fromUtf8(alarmCaption(alarmCode(ComCode::NoReply))));
}

// Quotes, backslashes, control characters and markup in a test's name.
TEST(StatusDocument, KeepsATestNameWhateverItHolds) {
  State state;
  LiveRuns runs;
  const std::string name = "a\"b\\c\td\x01</script><b>電池";
  state.Run[kCh1].FileName = name;
  const std::string text = statusDocument(state, runs, "t");
  EXPECT_EQ(text.find("</script>"), std::string::npos);
  const QJsonObject ch1 = parsed(text)["channels"].toArray()[0].toObject();
  EXPECT_EQ(ch1["cell"].toString().toStdString(), name);
}

}  // namespace
}  // namespace kelvora::test
