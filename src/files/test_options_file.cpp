#include "files/test_options_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <utility>

#include "core/numbers.h"
#include "files/text_lines.h"
#include "core/test_option_checks.h"
#include "core/utf8_path.h"
#include "files/atomic_file.h"
#include "files/read_only.h"
#include "files/tabbed_fields.h"
#include "files/unreadable_copy.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFirstLine = "Kelvora test options 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Kind { Decimal, Whole, Flag };

// One key of a line: how its value is written and read, and the range the
// dialog takes for it (a value of 0 is off, where `zeroIsOff`).
struct Key {
  std::string_view name;
  Kind kind;
  OptionRange range;
  bool zeroIsOff;
  double (*get)(const TestOptions&);
  void (*set)(TestOptions&, double);
};

constexpr OptionRange kFlagRange{0, 1};

// clang-format off
const std::array<Key, kTestOptionKeys + kTestOptionKeysWhenSet.size()> kKeys{{
    {"endah", Kind::Decimal, kEndCapacityRange, true,
     [](const TestOptions& o) { return o.EndCapacityAh; }, [](TestOptions& o, double v) { o.EndCapacityAh = v; }},
    {"endwh", Kind::Decimal, kEndEnergyRange, true,
     [](const TestOptions& o) { return o.EndEnergyWh; }, [](TestOptions& o, double v) { o.EndEnergyWh = v; }},
    {"endtime", Kind::Whole, kEndTimeRange, true,
     [](const TestOptions& o) { return static_cast<double>(o.EndTimeSec); },
     [](TestOptions& o, double v) { o.EndTimeSec = static_cast<std::int32_t>(v); }},
    {"rated", Kind::Decimal, kRatedRange, true,
     [](const TestOptions& o) { return o.RatedAh; }, [](TestOptions& o, double v) { o.RatedAh = v; }},
    {"pass", Kind::Decimal, kPassRange, true,
     [](const TestOptions& o) { return o.PassPercent; }, [](TestOptions& o, double v) { o.PassPercent = v; }},
    {"irlimit", Kind::Decimal, kResistanceLimitRange, true,
     [](const TestOptions& o) { return o.ResistanceLimitMilliohm; },
     [](TestOptions& o, double v) { o.ResistanceLimitMilliohm = v; }},
    {"pulse", Kind::Flag, kFlagRange, false,
     [](const TestOptions& o) { return o.PulseOn ? 1.0 : 0.0; }, [](TestOptions& o, double v) { o.PulseOn = v != 0; }},
    {"pulseamps", Kind::Decimal, kPulseAmpsRange, true,
     [](const TestOptions& o) { return o.PulseAmps; }, [](TestOptions& o, double v) { o.PulseAmps = v; }},
    {"pulsesec", Kind::Decimal, kPulseSecRange, false,
     [](const TestOptions& o) { return o.PulseSec; }, [](TestOptions& o, double v) { o.PulseSec = v; }},
    {"pulsestart", Kind::Flag, kFlagRange, false,
     [](const TestOptions& o) { return o.PulseAtStart ? 1.0 : 0.0; },
     [](TestOptions& o, double v) { o.PulseAtStart = v != 0; }},
    {"pulsemin", Kind::Whole, kPulseEveryMinRange, true,
     [](const TestOptions& o) { return static_cast<double>(o.PulseEveryMin); },
     [](TestOptions& o, double v) { o.PulseEveryMin = static_cast<std::int32_t>(v); }},
    {"pulsepercent", Kind::Decimal, kPulseEveryPercentRange, true,
     [](const TestOptions& o) { return o.PulseEveryPercent; }, [](TestOptions& o, double v) { o.PulseEveryPercent = v; }},
    {kTestOptionKeysWhenSet[0], Kind::Flag, kFlagRange, false,
     [](const TestOptions& o) { return o.LeadAcid ? 1.0 : 0.0; }, [](TestOptions& o, double v) { o.LeadAcid = v != 0; }},
    {kTestOptionKeysWhenSet[1], Kind::Flag, kFlagRange, false,
     [](const TestOptions& o) { return o.GradeOnC25 ? 1.0 : 0.0; }, [](TestOptions& o, double v) { o.GradeOnC25 = v != 0; }},
}};
// clang-format on

const Key* keyNamed(std::string_view name) {
  for (const Key& key : kKeys)
    if (key.name == name) return &key;
  return nullptr;
}

std::string whole(std::int64_t n) { return formatNumber(n, Pattern::Whole); }

// A decimal is written in the fewest digits that read back as the same value:
// what the dialog took is what the next start reads, however many digits the
// file was given by hand.
std::string valueText(const Key& key, double value) {
  return key.kind == Kind::Decimal ? formatRoundTrip(value) : whole(static_cast<std::int64_t>(value));
}

std::string rangeText(const Key& key) {
  const std::string range = formatShortDecimal(key.range.low) + "～" + formatShortDecimal(key.range.high);
  return key.zeroIsOff ? "0 または " + range : range;
}

// What is wrong with one value of a key, or nothing.
std::optional<std::string> valueProblem(const Key& key, std::string_view text, double& value) {
  const std::string field = std::string(key.name) + "=" + std::string(text);
  if (!parseDecimal(text, value)) return field + " は数値ではありません。";
  const bool fits = (key.zeroIsOff && value == 0) || key.range.holds(value);
  if (!fits || (key.kind != Kind::Decimal && value != std::floor(value)))
    return field + " は範囲外です（" + rangeText(key) + (key.kind == Kind::Decimal ? "" : " の整数") + "）。";
  return std::nullopt;
}

struct ChannelLine {
  std::optional<Channel> channel;
  TestOptions options;
};

// One line's channel and options, or what is wrong with it.
std::optional<std::string> readLine(std::string_view line, ChannelLine& out) {
  std::array<bool, kKeys.size()> seen{};
  while (!line.empty()) {
    const std::size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    const std::size_t eq = field.find('=');
    if (eq == std::string_view::npos) return "「" + std::string(field) + "」に = がありません。";
    const std::string_view name = field.substr(0, eq);
    const std::string_view text = field.substr(eq + 1);
    if (name == "channel") {
      if (out.channel) return "channel が二度あります。";
      double n = 0;
      if (!parseDecimal(text, n) || n != std::floor(n) || n < 1 || n > kChannelCount)
        return "channel=" + std::string(text) + " は 1～4 のどれでもありません。";
      out.channel = Channel{static_cast<int>(n) - 1};
      continue;
    }
    const Key* key = keyNamed(name);
    if (key != nullptr) {
      bool& keySeen = seen[static_cast<std::size_t>(key - kKeys.data())];
      if (keySeen) return std::string(name) + " が二度あります。";
      keySeen = true;
    }
    if (auto problem = readTestOptionField(name, text, out.options)) return problem;
  }
  if (!out.channel) return "channel がありません。";
  return std::nullopt;
}

// "CH2 と CH4 の試験条件はなしで始めます。ほかのチャンネルはファイルのとおりです。"
std::string lostChannelsText(const PerChannel<bool>& lost) {
  std::string names;
  for (Channel ch : kChannels) {
    if (!lost[ch]) continue;
    names += (names.empty() ? "" : " と ") + channelName(ch);
  }
  if (names.empty()) return "読めない行は飛ばしました。ほかはファイルのとおりです。";
  return names + " の試験条件はなしで始めます。ほかのチャンネルはファイルのとおりです。";
}

}  // namespace

std::string testOptionFields(const TestOptions& options) {
  std::string fields;
  // The keys past kTestOptionKeys are written only when set.
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const Key& key = kKeys[i];
    const double value = key.get(options);
    if (i >= kTestOptionKeys && value == 0) continue;
    fields += "\t" + std::string(key.name) + "=" + valueText(key, value);
  }
  return fields;
}

std::optional<std::string> readTestOptionField(std::string_view name, std::string_view text, TestOptions& options) {
  const Key* key = keyNamed(name);
  if (key == nullptr) return "「" + std::string(name) + "」は試験条件の項目ではありません。";
  double value = 0;
  if (auto problem = valueProblem(*key, text, value)) return problem;
  key->set(options, value);
  return std::nullopt;
}

std::string testOptionsText(const PerChannel<TestOptions>& options) {
  std::string text(kFirstLine);
  text += '\n';
  for (Channel ch : kChannels) {
    const TestOptions& o = options[ch];
    if (o == TestOptions{}) continue;
    text += "channel=" + whole(ch.number()) + testOptionFields(o) + '\n';
  }
  return text;
}

TestOptionsReading parseTestOptions(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  TestOptionsReading reading;
  PerChannel<TestOptions> options;
  PerChannel<bool> given;
  const auto lineProblem = [&reading](const std::string& problem) {
    if (!reading.problem.empty()) reading.problem += '\n';
    reading.problem += problem;
  };
  int number = 0;
  while (!text.empty()) {
    const std::string_view line = takeLine(text);
    ++number;
    const std::string at = whole(number) + " 行目: ";
    if (number == 1) {
      if (line != kFirstLine) {
        reading.problem = "1 行目が「" + std::string(kFirstLine) + "」ではありません。";
        return reading;
      }
      continue;
    }
    if (line.empty()) continue;
    // A line that cannot be read costs its own channel's options, when it still
    // names one, and no other channel's.
    ChannelLine read;
    if (auto problem = readLine(line, read)) {
      lineProblem(at + *problem);
      if (const auto ch = channelField(line)) reading.lost[*ch] = true;
      continue;
    }
    if (given[*read.channel]) {
      lineProblem(at + channelName(*read.channel) + " の行が二度目です。");
      reading.lost[*read.channel] = true;
      continue;
    }
    given[*read.channel] = true;
    options[*read.channel] = read.options;
  }
  if (number == 0) {
    reading.problem = "ファイルが空です。";
    return reading;
  }
  for (Channel ch : kChannels)
    if (reading.lost[ch]) options[ch] = TestOptions{};
  reading.options = options;
  return reading;
}

TestOptionsFile::TestOptionsFile(PerChannel<TestOptions>& options, Prompter& prompter, const Clock& clock,
                                 fs::path programFolder)
    : options_(options), prompter_(prompter), clock_(clock), folder_(std::move(programFolder)) {}

void TestOptionsFile::read() {
  for (TestOptions& o : options_) o = TestOptions{};
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path(), ec);
  if (status.type() == fs::file_type::not_found) return;
  foundAtStart_ = true;

  std::string problem;
  std::optional<std::string> lost;  // what a file damaged only in some lines costs
  const std::optional<std::string> bytes = readSmallFile(path(), kTestOptionsMaxBytes);
  if (!bytes) {
    const auto size = fs::is_regular_file(path(), ec) ? fs::file_size(path(), ec) : 0;
    problem =
        !ec && size > kTestOptionsMaxBytes
            ? "ファイルが大きすぎます（" + whole(static_cast<std::int64_t>(kTestOptionsMaxBytes)) + " バイトまで）。"
            : "ファイルを開けません。";
  } else {
    TestOptionsReading reading = parseTestOptions(*bytes);
    if (reading.options) options_ = *reading.options;
    if (reading.problem.empty()) return;
    problem = std::move(reading.problem);
    if (reading.options) lost = lostChannelsText(reading.lost);
  }

  const bool kept = keepUnreadable(path(), clock_.localNow());
  keepBeforeSave_ = !kept;
  const std::string outcome = lost ? "試験条件のファイルの一部を読めませんでした。" + *lost
                                   : "試験条件のファイルを読めませんでした。試験条件はすべてなしで始めます。";
  prompter_.reportError(outcome + "\n" + utf8FromPath(path()) + "\n" + problem +
                            (kept ? "\n元のファイルは名前に .unreadable- と日時を付けて残しました。" : ""),
                        kAppTitle);
}

void TestOptionsFile::save() {
  const bool anySet =
      std::any_of(options_.begin(), options_.end(), [](const TestOptions& o) { return o != TestOptions{}; });
  if (!anySet && !foundAtStart_) return;
  if (!saveFile()) prompter_.reportError("試験条件を保存できませんでした。\n" + utf8FromPath(path()), kAppTitle);
}

bool TestOptionsFile::saveFile() {
  std::error_code ec;
  const fs::file_status old = fs::symlink_status(path(), ec);
  if (!fs::status_known(old) || (fs::exists(old) && isReadOnly(path()))) return false;
  // A damaged file that could not be moved aside at start-up goes now, before
  // its name is taken.
  if (keepBeforeSave_ && fs::exists(old)) {
    if (!keepUnreadable(path(), clock_.localNow())) return false;
    keepBeforeSave_ = false;
  }
  return writeFileAtomically(path(), testOptionsText(options_));
}

}  // namespace kelvora
