#include "discharge/run_keeper.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "core/clock_helpers.h"
#include "core/numbers.h"
#include "core/requests.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "discharge/elapsed_format.h"
#include "files/sample_resume.h"
#include "files/test_files.h"

namespace kelvora {
namespace {

constexpr std::int32_t kWatchMs = 500;

std::string journalUnreadableText(const std::filesystem::path& path) {
  const std::string name = utf8FromPath(path.filename());
  return "試験記録 " + name + " を読めません。試験は再開されません。(" + name + ".unreadable として残しました)";
}

// "CH2 と CH4"
std::string channelList(const PerChannel<bool>& named) {
  std::string names;
  for (Channel ch : kChannels)
    if (named[ch]) names += (names.empty() ? "" : " と ") + channelName(ch);
  return names;
}

std::string journalDamagedText(const std::filesystem::path& path, const RunJournal::ReadResult& read) {
  const std::string name = utf8FromPath(path.filename());
  std::string text = "試験記録 " + name + " の一部を読めません。";
  const std::string channels = channelList(read.unreadChannels);
  if (!channels.empty())
    text += channels + " の試験は再開されません。その負荷が PC 制御で出力オンなら、出力をオフにします。";
  if (read.unnamedLines > 0)
    text += "チャンネルの読めない行が " + formatNumber(std::int64_t{read.unnamedLines}, Pattern::Whole) +
            " 行あり、その試験は再開されません。";
  return text + "ほかの試験は再開します。(" + name + ".unreadable として残しました)";
}

JournalEntry::Limits limitsOf(const ChannelSetting& s) { return {s.MaxAmp, s.MaxPower, isTrue(s.ControlPC)}; }

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return a == b || std::filesystem::equivalent(a, b, ec);
}

std::string whyNot(ResumeFile file) {
  switch (file) {
    case ResumeFile::Missing: return "ファイルがありません";
    case ResumeFile::Foreign: return "ファイルがこの試験のものではありません";
    case ResumeFile::NotWritable: return "ファイルに書き込めません";
    case ResumeFile::Ready: break;
  }
  return {};
}

std::string clockBackText(Channel ch, const std::string& since, const std::string& now, std::int32_t elapsedSec) {
  return channelName(ch) + " :PCの時計が前回の記録 (" + since + ") より前に戻っています (現在 " + now +
         ")。試験は経過時間 " + fncElapsed_Format(elapsedSec) + " から続けます。";
}

std::string silentLoadText(Channel ch, std::int16_t address) {
  return channelName(ch) + " :再開した試験の負荷 (アドレス " + formatNumber(std::int64_t{address}, Pattern::Whole) +
         ") が10秒応答しません。試験は続けます。負荷のアドレスと接続を確かめてください。";
}

}  // namespace

RunKeeper::RunKeeper(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
                     DischargeControl& control, Timer& watch)
    : state_(state),
      clock_(clock),
      prompter_(prompter),
      folder_(std::move(programFolder)),
      journal_(folder_),
      control_(control),
      watch_(watch),
      listening_(control_.events().listen([this](const TestTold&) { onTestsChanged(); })) {
  watch_.setInterval(kWatchMs);
  watch_.setHandler([this] { onWatch(); });
}

RunKeeper::~RunKeeper() {
  control_.events().forget(listening_);
  watch_.setEnabled(false);
  watch_.setHandler(nullptr);
}

bool RunKeeper::prepareChannels() {
  const RunJournal::ReadResult read = journal_.read();
  if (read.unreadable) {
    // Kept aside for a look, and out of the way of the next test's journal.
    std::error_code ec;
    std::filesystem::path aside = journal_.path();
    aside += ".unreadable";
    std::filesystem::rename(journal_.path(), aside, ec);
    prompter_.reportError(journalUnreadableText(journal_.path()), kAppTitle);
    return false;
  }
  if (read.damaged()) takeDamaged(read);
  for (const JournalEntry& e : read.entries) {
    ChannelSetting& s = state_.Setting[e.channel];
    s.UseCom = kTrue;
    s.Address = static_cast<std::int16_t>(e.address);
    s.EndVolt = e.endVolt;
    s.TestMode = static_cast<std::int16_t>(e.mode);
    s.TestData = e.setpoint;
    if (e.channel != kCh1) s.Sync = toFlag(e.followsCh1);
    if (e.limits) {
      s.MaxAmp = e.limits->maxAmp;
      s.MaxPower = e.limits->maxPower;
      s.ControlPC = toFlag(e.limits->controlPC);
    }
    // The test goes on with its own 試験条件, whatever the file says now.
    if (e.options) state_.Options[e.channel] = *e.options;
    JournalEntry& kept = entries_[e.channel].emplace(e);
    // A journal of the first version: the test goes on as the program read it.
    if (!kept.limits) kept.limits = limitsOf(s);
    if (!kept.options) kept.options = state_.Options[e.channel];
  }
  return !read.entries.empty() || std::find(unread_.begin(), unread_.end(), true) != unread_.end();
}

// The lines that could be read are taken up; the damaged journal is kept aside
// for a look. A channel of a line that could not be read is watched, so that
// a load its test left on under PC control is switched off.
void RunKeeper::takeDamaged(const RunJournal::ReadResult& read) {
  std::error_code ec;
  std::filesystem::path aside = journal_.path();
  aside += ".unreadable";
  std::filesystem::copy_file(journal_.path(), aside, std::filesystem::copy_options::overwrite_existing, ec);
  prompter_.reportError(journalDamagedText(journal_.path(), read), kAppTitle);
  unread_ = read.unreadChannels;
  for (Channel ch : kChannels) {
    if (!unread_[ch]) continue;
    state_.Setting[ch].UseCom = kTrue;
    if (resumeRefused_) resumeRefused_(ch);
  }
}

void RunKeeper::resumeTests() {
  // The journal's tests not yet taken up are no tests that ended.
  resuming_ = true;
  std::vector<std::pair<Channel, std::filesystem::path>> taken;
  for (std::optional<JournalEntry>& slot : entries_) {
    if (!slot) continue;
    JournalEntry& e = *slot;
    if (e.phase == JournalEntry::Phase::Ending) {
      if (e.pcControl) requestControlPush(state_, e.channel, false);
      continue;
    }
    const std::filesystem::path path = folder_ / pathFromUtf8(e.file);
    // Two tests never write into one file: the first keeps it.
    const auto other =
        std::find_if(taken.begin(), taken.end(), [&](const auto& t) { return sameFile(t.second, path); });
    if (other != taken.end()) {
      refuse(e, "ファイルを " + channelName(other->first) + " の試験が使っています");
      continue;
    }
    const ResumeFile file = prepareSampleFileForResume(path, e.startStamp);
    if (file != ResumeFile::Ready) {
      refuse(e, whyNot(file));
      continue;
    }
    taken.emplace_back(e.channel, path);
    ChannelRun& run = state_.Run[e.channel];
    const std::int32_t elapsed = resumedElapsed(e, path);
    const std::string baseName = sampleBaseName(e.file);
    run.ResumedText = "再開 " + localTimeText(clock_.localNow()) + " (試験開始 " + localTimeTextOf(e.startStamp) + ")";
    control_.resumeTest(e.channel, baseName, elapsed, e.pcControl);
    awaitingAnswer_[e.channel] = clock_.steadyMs();
  }
  resuming_ = false;
  save();
}

// The test clock goes on from the file's last line, never from the start time:
// a clock moved while the program was away (forward or back) adds nothing and
// takes nothing. One that went back (behind the last line, the start or the
// journal's last write) is told, since the lines' dates go back.
std::int32_t RunKeeper::resumedElapsed(const JournalEntry& e, const std::filesystem::path& file) {
  const std::optional<SampleFilePoint> last = lastSampleOf_ ? lastSampleOf_(file) : std::nullopt;
  const std::int32_t elapsed = last ? last->elapsedSec : 0;
  const std::string since = last ? last->stamp : localTimeTextOf(e.startStamp);
  const std::string now = localTimeText(clock_.localNow());
  const std::int64_t nowUtcMs = epochMs(clock_.utcNow());
  if (now < since || nowUtcMs < e.startUtcMs || nowUtcMs < e.lastWriteUtcMs.value_or(0)) {
    const std::string text = clockBackText(e.channel, since, now, elapsed);
    // Its box is also a notice of the message list, as every error box is.
    prompter_.reportError(text, kAppTitle);
  }
  return elapsed;
}

void RunKeeper::refuse(const JournalEntry& e, const std::string& why) {
  prompter_.reportError(channelName(e.channel) + " の試験を再開できません: " + e.file + " (" + why + ")", kAppTitle);
  if (resumeRefused_) resumeRefused_(e.channel);
  std::optional<JournalEntry>& slot = entries_[e.channel];
  if (!e.pcControl) {
    slot.reset();
    return;
  }
  requestControlPush(state_, e.channel, false);
  slot->phase = JournalEntry::Phase::Ending;
}

std::optional<JournalEntry> RunKeeper::entryForNewTest(Channel channel) const {
  const ChannelRun& run = state_.Run[channel];
  const ChannelSetting& setting = state_.Setting[channel];
  const std::string file = sampleFileName(run.FileName);
  const std::optional<std::string> stamp = dataLineStamp(control_.samples().firstLine(channel));
  // A test whose file has no data line has nothing to resume into.
  if (!stamp) return std::nullopt;
  JournalEntry e;
  e.channel = channel;
  e.address = setting.Address;
  e.file = file;
  e.startUtcMs = epochMs(clock_.utcNow()) - std::int64_t{run.ElapsedSec} * 1000;
  e.startStamp = *stamp;
  e.mode = setting.TestMode;
  takeSettings(e);
  e.followsCh1 = channel != kCh1 && isTrue(setting.Sync) && isTrue(setting.UseCom);
  e.options = state_.Options[channel];
  e.meter = JournalEntry::Meter{};
  return e;
}

void RunKeeper::takeSettings(JournalEntry& e) const {
  const ChannelSetting& setting = state_.Setting[e.channel];
  e.endVolt = setting.EndVolt;
  e.setpoint = setting.TestData;
  e.limits = limitsOf(setting);
  e.pcControl = isTrue(state_.Status[e.channel].PCControl);
}

void RunKeeper::onTestsChanged() {
  if (resuming_) return;
  PerChannel<bool> fresh;
  for (Channel ch : kChannels) {
    std::optional<JournalEntry>& slot = entries_[ch];
    const bool testing = isTrue(state_.Run[ch].Testing);
    if (testing && (!slot || slot->phase == JournalEntry::Phase::Ending)) {
      slot = entryForNewTest(ch);
      fresh[ch] = true;
    } else if (!testing && slot && slot->phase == JournalEntry::Phase::Running) {
      if (slot->pcControl) {
        slot->phase = JournalEntry::Phase::Ending;
      } else {
        slot.reset();
      }
    }
  }
  save(fresh);
}

// What the load took is what a resumed test must do: written when it changed
// what the journal holds (a pulse's own pushes change nothing there).
void RunKeeper::onSettingsTaken(Channel channel) {
  std::optional<JournalEntry>& slot = entries_[channel];
  if (!slot || slot->phase != JournalEntry::Phase::Running) return;
  JournalEntry taken = *slot;
  takeSettings(taken);
  if (taken == *slot) return;
  slot = taken;
  save();
}

// An ending test leaves the journal once its load-off push has been taken; a
// test whose file had no first line at its start enters it once the file has
// one; a resumed test whose load has not answered within kAnswerMs is told once.
void RunKeeper::onWatch() {
  watchSilentLoads();
  bool changed = false;
  for (Channel ch : kChannels) {
    std::optional<JournalEntry>& slot = entries_[ch];
    if (awaitingFirstLine(ch)) {
      slot = entryForNewTest(ch);
      changed = changed || slot.has_value();
      continue;
    }
    if (!slot || slot->phase != JournalEntry::Phase::Ending) continue;
    const ChannelRun& run = state_.Run[ch];
    if (isTrue(run.ControlPending) || !isFalse(state_.Status[ch].LoadOn)) continue;
    slot.reset();
    changed = true;
  }
  switchOffUnread();
  if (changed) {
    save();
  } else {
    watch_.setEnabled(watchNeeded());
  }
}

void RunKeeper::watchSilentLoads() {
  for (Channel ch : kChannels) {
    std::optional<std::int64_t>& since = awaitingAnswer_[ch];
    if (!since) continue;
    const ChannelRun& run = state_.Run[ch];
    if (!isTrue(run.Testing) || state_.Status[ch].Commits != run.CommitsAtStart) {
      since.reset();
    } else if (clock_.steadyMs() - *since >= kAnswerMs) {
      since.reset();
      prompter_.reportError(silentLoadText(ch, state_.Setting[ch].Address), kAppTitle);
    }
  }
}

// A running test with no journal entry: its file has no data line yet (the disk
// refused it, or the start came within the second of the channel's last line).
bool RunKeeper::awaitingFirstLine(Channel ch) const { return !entries_[ch] && isTrue(state_.Run[ch].Testing); }

// The watch runs while a load-off is awaited, a test waits for its file's first
// line, a resumed load has not answered yet, or the load of a journal line that
// could not be read is still unseen.
bool RunKeeper::watchNeeded() const {
  for (Channel ch : kChannels) {
    const std::optional<JournalEntry>& slot = entries_[ch];
    if (awaitingAnswer_[ch] || unread_[ch] || awaitingFirstLine(ch) ||
        (slot && slot->phase == JournalEntry::Phase::Ending))
      return true;
  }
  return false;
}

// A channel whose journal line could not be read: its load's first reading
// tells whether a test left it drawing under PC control; then it is switched
// off.
void RunKeeper::switchOffUnread() {
  for (Channel ch : kChannels) {
    if (!unread_[ch]) continue;
    const DeviceStatus& status = state_.Status[ch];
    if (status.Commits == 0) continue;
    unread_[ch] = false;
    if (isTrue(status.PCControl) && isTrue(status.LoadOn)) {
      state_.Setting[ch].ControlPC = kTrue;
      requestControlPush(state_, ch, false);
    }
  }
}

void RunKeeper::save(const PerChannel<bool>& fresh) {
  const std::int64_t now = epochMs(clock_.utcNow());
  std::vector<JournalEntry> entries;
  bool running = false;
  for (Channel ch : kChannels) {
    std::optional<JournalEntry>& slot = entries_[ch];
    running = running || awaitingFirstLine(ch);
    if (!slot) continue;
    if (meter_ && !fresh[ch]) slot->meter = JournalEntry::Meter{meter_->ampHours(ch), meter_->wattHours(ch)};
    if (placeOf_ && slot->phase == JournalEntry::Phase::Running) slot->place = placeOf_(ch);
    slot->lastWriteUtcMs = now;
    entries.push_back(*slot);
  }
  watch_.setEnabled(watchNeeded());
  if (!journal_.write(entries)) prompter_.reportError(kJournalSaveError, kAppTitle);
  if (runningChanged_) runningChanged_(running || !entries.empty());
}

}  // namespace kelvora
