#include "files/system_data.h"

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "files/atomic_file.h"
#include "files/leading_lines.h"
#include "files/read_only.h"
#include "files/settings_values.h"
#include "files/text_encoding.h"
#include "files/unreadable_copy.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "dsetSystem.ini";
constexpr const char* kTempName = "dsetSystem.ini.tmp";
constexpr const char* kReadError = "Error : fnc_SystemData_Read";
constexpr const char* kSaveError = "Error : fnc_SystemData_Save";
// The longest line a save writes is under 5.7 KB: sixteen doubles of at most 341
// characters (the least denormal, negative) and 28 shorter values. A file whose
// first line is longer than this is no settings file, and nothing beyond this
// much is read.
constexpr std::size_t kLineLimit = 8192;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The values of the file one after another. A comma or a line end ends a
// value; line ends after a comma or another line end end none, so values may
// be spread over several lines. The file is CP932, whose second bytes never
// fall on a comma or a line end, so its bytes can be split as they are.
class ValueTexts {
 public:
  explicit ValueTexts(std::string_view text) : text_(text) {}

  std::optional<std::string_view> next() {
    while (pos_ < text_.size() && isLineEnd(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    const std::string_view value = text_.substr(start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

SystemData::SystemData(State& state, Prompter& prompter, const Clock& clock, fs::path programFolder)
    : state_(state), prompter_(prompter), clock_(clock), folder_(std::move(programFolder)) {}

void SystemData::fnc_SystemData_Read() {
  if (readFile()) return;
  keepBeforeSave_ = true;
  prompter_.reportError(kReadError, kAppTitle);
}

void SystemData::fnc_SystemData_Save() {
  if (!saveFile()) prompter_.reportError(kSaveError, kAppTitle);
}

bool SystemData::readFile() {
  const fs::path path = folder_ / kFileName;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return true;
  // Only a plain file is read: opening a pipe would block.
  if (!fs::is_regular_file(status)) return false;
  const std::optional<std::string> bytes = readLeadingLines(path, kLineLimit);
  if (!bytes) return false;

  ValueTexts texts(*bytes);
  for (const SettingsValue& value : settingsValues(state_)) {
    const std::optional<std::string_view> text = texts.next();
    if (!text || !readSettingsValue(*text, value)) return false;
  }
  return true;
}

bool SystemData::saveFile() {
  const fs::path path = folder_ / kFileName;
  const fs::path temp = folder_ / kTempName;
  std::error_code ec;
  // A file the user write-protected is left as it is, as it would be if it
  // were written in place.
  const fs::file_status old = fs::status(path, ec);
  if (!fs::status_known(old) || (fs::exists(old) && isReadOnly(path))) return false;

  std::string line;
  for (const SettingsValue& value : settingsValues(state_)) {
    if (!line.empty()) line += ',';
    line += settingsValueText(value);
  }
  const std::optional<std::string> bytes = cp932Line(line);
  if (!bytes) return false;

  if (!writeNewFile(temp, *bytes)) return false;
  // What could not be read is moved aside only now that the new file is whole:
  // a failed save leaves it where it was, to be kept at the next one.
  if (keepBeforeSave_ && fs::exists(old) && !keepUnreadable(path, clock_.localNow())) {
    fs::remove(temp, ec);
    return false;
  }
  keepBeforeSave_ = false;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace kelvora
