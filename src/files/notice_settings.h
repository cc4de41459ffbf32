#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvora {

// Which ways of calling attention a test's end and a channel's alarm take, kept
// in a file of their own in the program folder (dsetSystem.ini keeps only its
// own values).
inline constexpr const char* kNoticeSettingsName = "kelvora-notices.txt";

struct NoticeSwitches {
  bool sound = true;
  bool alert = true;    // the window's taskbar alert
  bool desktop = true;  // the desktop notification
  bool operator==(const NoticeSwitches&) const = default;
};

struct NoticeSettingsReading {
  NoticeSwitches switches;
  std::string problem;  // not empty for a damaged file, whose switches are the defaults
};

// A kelvora-notices.txt text: the line "Kelvora notices 1", then key=value
// lines (sound=, alert=, desktop=, each on or off; empty lines and lines that
// start with '#' are skipped; LF or CR LF). A key left out stays on; an unknown
// key, a value other than on and off or another first line damages the file.
NoticeSettingsReading parseNoticeSettings(std::string_view text);
// The settings of the program folder: every switch on without the file.
NoticeSettingsReading readNoticeSettings(const std::filesystem::path& folder);

}  // namespace kelvora
