#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
  // The webhooks each notice is posted to, in the file's order; none by default.
  std::vector<std::string> webhooks;
  std::string bench;    // the bench's name in a webhook's body; empty: the machine's host name
  std::string problem;  // not empty for a damaged file, whose settings are the defaults
  // One text for each webhook line whose URL is not an http or https URL and
  // for a bench name that is not UTF-8; the line is left out and the rest of
  // the file holds.
  std::vector<std::string> refusals;
};

// A kelvora-notices.txt text: the line "Kelvora notices 1", then key=value
// lines (sound=, alert=, desktop=, each on or off; webhook=URL, as many as
// wanted; bench=NAME; empty lines and lines that start with '#' are skipped;
// LF or CR LF). A switch left out stays on; an unknown key, a switch's value
// other than on and off or another first line damages the file.
NoticeSettingsReading parseNoticeSettings(std::string_view text);
// The settings of the program folder: every switch on without the file.
NoticeSettingsReading readNoticeSettings(const std::filesystem::path& folder);

}  // namespace kelvora
