#include "discharge/run_keeper.h"

#include <system_error>

#include "core/clock_helpers.h"
#include "core/numbers.h"
#include "core/requests.h"
#include "files/sample_file_name.h"
#include "files/sample_resume.h"

namespace kelvora {
namespace {

constexpr std::int32_t kWatchMs = 500;
constexpr std::string_view kCsv = ".csv";

std::string journalUnreadableText(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return "試験記録 " + std::string(name.begin(), name.end()) + " を読めません。試験は再開されません。(" +
         std::string(name.begin(), name.end()) + ".unreadable として残しました)";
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

std::string twoDigits(int v) { return formatNumber(std::int64_t{v}, Pattern::Digits2); }

// "2026/12/24 16:00:05", as the sample files write a local time.
std::string localStamp(const TimeRecord& t) {
  return formatNumber(std::int64_t{t.year}, Pattern::Whole) + "/" + twoDigits(t.month) + "/" + twoDigits(t.day) + " " +
         twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

// "2026/12/24 16:00:05", from a journal's first-line stamp "2026/12/24,16:00:05".
std::string stampText(std::string stamp) {
  for (char& c : stamp)
    if (c == ',') c = ' ';
  return stamp;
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
      watch_(watch) {
  watch_.setInterval(kWatchMs);
  watch_.setHandler([this] { onWatch(); });
  control_.setTestsChanged([this] { onTestsChanged(); });
}

RunKeeper::~RunKeeper() {
  control_.setTestsChanged(nullptr);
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
  for (const JournalEntry& e : read.entries) {
    entries_[e.channel] = e;
    ChannelSetting& s = state_.Setting[e.channel];
    s.UseCom = kTrue;
    s.Address = static_cast<std::int16_t>(e.address);
    s.EndVolt = e.endVolt;
    s.TestMode = static_cast<std::int16_t>(e.mode);
    s.TestData = e.setpoint;
    if (e.channel != kCh1) s.Sync = toFlag(e.followsCh1);
  }
  return !read.entries.empty();
}

void RunKeeper::resumeTests() {
  // The journal's tests not yet taken up are no tests that ended.
  resuming_ = true;
  const std::int64_t now = epochMs(clock_.utcNow());
  for (std::optional<JournalEntry>& slot : entries_) {
    if (!slot) continue;
    JournalEntry& e = *slot;
    if (e.phase == JournalEntry::Phase::Ending) {
      if (e.pcControl) requestControlPush(state_, e.channel, false);
      continue;
    }
    const ResumeFile file = prepareSampleFileForResume(folder_ / pathFromUtf8(e.file), e.startStamp);
    if (file != ResumeFile::Ready) {
      refuse(e, whyNot(file));
      continue;
    }
    ChannelRun& run = state_.Run[e.channel];
    const auto elapsed = static_cast<std::int32_t>(std::max<std::int64_t>(0, (now - e.startUtcMs) / 1000));
    const std::string baseName = e.file.substr(0, e.file.size() - kCsv.size());
    run.ResumedText = "再開 " + localStamp(clock_.localNow()) + " (試験開始 " + stampText(e.startStamp) + ")";
    control_.subTest_Resume(e.channel, baseName, elapsed, e.pcControl);
  }
  resuming_ = false;
  save();
}

void RunKeeper::refuse(const JournalEntry& e, const std::string& why) {
  prompter_.reportError(channelName(e.channel) + " の試験を再開できません: " + e.file + " (" + why + ")", kAppTitle);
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
  const std::string file = run.FileName + std::string(kCsv);
  const std::optional<std::string> stamp = firstLineStamp(folder_ / pathFromUtf8(file));
  // A test whose file was never made has nothing to resume into.
  if (!stamp) return std::nullopt;
  JournalEntry e;
  e.channel = channel;
  e.address = setting.Address;
  e.file = file;
  e.startUtcMs = epochMs(clock_.utcNow()) - std::int64_t{run.ElapsedSec} * 1000;
  e.startStamp = *stamp;
  e.endVolt = setting.EndVolt;
  e.mode = setting.TestMode;
  e.setpoint = setting.TestData;
  e.pcControl = isTrue(state_.Status[channel].PCControl);
  e.followsCh1 = channel != kCh1 && isTrue(setting.Sync) && isTrue(setting.UseCom);
  return e;
}

void RunKeeper::onTestsChanged() {
  if (resuming_) return;
  for (Channel ch : kChannels) {
    std::optional<JournalEntry>& slot = entries_[ch];
    const bool testing = isTrue(state_.Run[ch].Testing);
    if (testing && (!slot || slot->phase == JournalEntry::Phase::Ending)) {
      slot = entryForNewTest(ch);
    } else if (!testing && slot && slot->phase == JournalEntry::Phase::Running) {
      if (slot->pcControl) {
        slot->phase = JournalEntry::Phase::Ending;
      } else {
        slot.reset();
      }
    }
  }
  save();
}

// An ending test leaves the journal once its load-off push has been taken.
void RunKeeper::onWatch() {
  bool changed = false;
  for (Channel ch : kChannels) {
    std::optional<JournalEntry>& slot = entries_[ch];
    if (!slot || slot->phase != JournalEntry::Phase::Ending) continue;
    const ChannelRun& run = state_.Run[ch];
    if (isTrue(run.ControlPending) || !isFalse(state_.Status[ch].LoadOn)) continue;
    slot.reset();
    changed = true;
  }
  if (changed) save();
}

bool RunKeeper::anyTestRunning() const {
  for (const auto& slot : entries_)
    if (slot) return true;
  return false;
}

void RunKeeper::save() {
  std::vector<JournalEntry> entries;
  bool ending = false;
  for (const auto& slot : entries_) {
    if (!slot) continue;
    entries.push_back(*slot);
    ending = ending || slot->phase == JournalEntry::Phase::Ending;
  }
  watch_.setEnabled(ending);
  if (!journal_.write(entries)) prompter_.reportError(kJournalSaveError, kAppTitle);
  if (runningChanged_) runningChanged_(!entries.empty());
}

}  // namespace kelvora
