#include "discharge/discharge_control.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/requests.h"
#include "discharge/elapsed_format.h"
#include "program/program_checks.h"

namespace kelvora {
namespace {

// CH2 to CH4: the channels that may follow CH1.
std::span<const Channel> followers() { return std::span(kChannels).subspan(1); }

std::string zeroEndVoltQuestion(Channel channel) {
  return "''" + channelName(channel) +
         " の作動終止電圧が 0 V です。\n"
         "この試験は電圧では終わらず、\n"
         "終了ボタンか試験条件（容量・電力量・時間）の終了でだけ終わります。\n"
         "このまま開始しますか？ ''";
}

// The box of a channel whose program its load cannot run: every rule it breaks.
std::string programRefusedText(Channel channel, const std::vector<std::string>& refusals) {
  std::string text = channelName(channel) + " の試験プログラムは実行できません。試験は開始しません。";
  for (const std::string& refusal : refusals) text += "\n" + refusal;
  return text;
}

}  // namespace

DischargeControl::DischargeControl(State& state, Prompter& prompter, FileNameBoxView& fileNames, SampleLog& samples)
    : state_(state), prompter_(prompter), fileNames_(fileNames), samples_(samples) {}

bool DischargeControl::followsChannel1(Channel channel) const {
  const ChannelSetting& setting = state_.Setting[channel];
  return isTrue(setting.UseCom) && isTrue(setting.Sync);
}

bool DischargeControl::confirmStart(Channel channel) {
  const std::string name = fileNames_.text(channel);
  if (name.empty()) {
    prompter_.showMessage(channelName(channel) + " :ファイル名を入力してください。", kQuestionCaption);
    return false;
  }
  state_.Run[channel].FileName = name;
  // A program is checked against the channel as it is set now: the settings
  // and the poll period may have changed since the program was taken.
  if (const std::optional<StepProgram>& program = state_.Programs[channel]) {
    const std::vector<std::string> refusals =
        programRefusals(*program, channelCapacity(state_.Setting[channel], state_.Comm.ComTime));
    if (!refusals.empty()) {
      prompter_.showMessage(programRefusedText(channel, refusals), kQuestionCaption);
      return false;
    }
  }
  if (!prompter_.askYesNo("''" + channelName(channel) + " の試験を開始しますか？ ''", kQuestionCaption)) return false;
  // No reading falls below an end voltage of 0: the test would run the cell flat
  // under its load. Asked after the start question, as the last word before the
  // start, with いいえ as the default, so a second Return starts nothing.
  if (state_.Setting[channel].EndVolt > 0) return true;
  return prompter_.askYesNoDefaultNo(zeroEndVoltQuestion(channel), kQuestionCaption);
}

bool DischargeControl::askEnd(Channel channel) {
  return prompter_.askYesNo("''" + channelName(channel) + " の試験を終了しますか？ ''", kQuestionCaption);
}

void DischargeControl::endByHand(Channel channel) {
  subTest_End(channel);
  state_.Run[channel].EndReached = kFalse;
  state_.Run[channel].EndedByHand = kTrue;
}

void DischargeControl::onStartClick(Channel channel) {
  if (isTrue(state_.Run[channel].Testing)) return;
  if (!confirmStart(channel)) return;
  subTest_Start(channel);
  if (channel != kCh1) return;
  // Each follower is checked before its question only: earlier answers and the
  // clock running while a box is open do not change who was offered.
  for (Channel k : followers()) {
    if (!followsChannel1(k) || !isFalse(state_.Run[k].Testing)) continue;
    if (confirmStart(k)) subTest_Start(k);
  }
}

void DischargeControl::onEndClick(Channel channel) {
  if (isFalse(state_.Run[channel].Testing)) return;
  if (askEnd(channel)) endByHand(channel);
  if (channel != kCh1) return;
  for (Channel k : followers()) {
    if (!followsChannel1(k) || !isTrue(state_.Run[k].Testing)) continue;
    if (askEnd(k)) endByHand(k);
  }
}

void DischargeControl::onSyncClick(Channel channel, int boxValue) {
  if (boxValue == 1) state_.Setting[channel].Sync = kTrue;
  if (boxValue == 0) state_.Setting[channel].Sync = kFalse;
}

void DischargeControl::subTest_Start(Channel channel) {
  ChannelRun& run = state_.Run[channel];
  const ChannelRun before = run;
  run.EndReached = kFalse;
  run.EndCause = EndReason::None;
  run.EndDetail.clear();
  run.EndedByHand = kFalse;
  run.EndGrade = Grade::None;
  run.ResumedText.clear();
  run.ElapsedSec = 0;
  run.ElapsedText = "0";
  run.FileMade = kFalse;
  run.CommitsAtStart = state_.Status[channel].Commits;
  // The load goes on only once the test's file and its header stand: a test
  // whose samples have nowhere to go does not start, and the channel shows what
  // it showed before.
  if (const std::optional<std::string> refusal = samples_.startFile(channel)) {
    run = before;
    prompter_.reportError(*refusal, kAppTitle);
    return;
  }
  fileNames_.setEnabled(channel, false);
  if (isTrue(state_.Status[channel].PCControl)) requestControlPush(state_, channel, true);
  // Set last, so the clock does not count or sample the test before its first line.
  run.Testing = kTrue;
  events_.tell({channel, TestEvent::Started, {}, std::nullopt});
}

void DischargeControl::subTest_End(Channel channel) {
  state_.Run[channel].Testing = kFalse;
  samples_.subSample_Save(channel);
  fileNames_.setEnabled(channel, true);
  if (isTrue(state_.Status[channel].PCControl)) requestControlPush(state_, channel, false);
  TestTold told{channel, TestEvent::Ended, {}, std::nullopt};
  if (resultOf_) told.result = resultOf_(channel);
  // The panel and the graph window show the grade the results line gives.
  if (told.result) state_.Run[channel].EndGrade = told.result->grade;
  events_.tell(told);
}

void DischargeControl::resumeTest(Channel channel, const std::string& baseName, std::int32_t elapsedSec,
                                  bool pcControl) {
  ChannelRun& run = state_.Run[channel];
  run.FileName = baseName;
  run.FileMade = kTrue;
  run.EndReached = kFalse;
  run.EndCause = EndReason::None;
  run.EndDetail.clear();
  run.EndedByHand = kFalse;
  run.EndGrade = Grade::None;
  run.ElapsedSec = elapsedSec;
  run.ElapsedText = fncElapsed_Format(elapsedSec);
  run.CommitsAtStart = state_.Status[channel].Commits;
  // The box shows the file the test goes on into, greyed as a running test's.
  fileNames_.setText(channel, baseName);
  fileNames_.setEnabled(channel, false);
  if (pcControl) requestControlPush(state_, channel, true);
  run.Testing = kTrue;
  samples_.takeUpFile(channel);
  events_.tell({channel, TestEvent::Resumed, soFarOf_ ? soFarOf_(channel) : RunMeter::SoFar{}, std::nullopt});
}

}  // namespace kelvora
