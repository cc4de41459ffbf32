#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// True for a base name (the program adds ".csv" and the like) that can only
// ever name a file directly inside the program folder: no "/" or "\", not "."
// or "..", no drive ("C:"), no control character, valid UTF-8 that has a CP932
// form (both builds must take the same names). On Windows builds a name that
// breaksWindowsNameRules is refused as well, but for a trailing dot or space:
// the extension that follows keeps them inside the file's name.
bool isPlainFileName(std::string_view utf8Name);

// True for a name Windows would not take as an ordinary file: a ':' anywhere (it
// opens an alternate data stream), one of * ? " < > | (wildcards and characters
// Windows refuses in names), a trailing dot or space (Windows drops them, so
// "run." and "run" would be one file), or a reserved device name (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, in any case, with or without an extension),
// which would write to the device instead of a file.
bool breaksWindowsNameRules(std::string_view utf8Name);

// Why a base name cannot name a test's files in `folder` on Windows or on Linux,
// as one sentence for the operator; nothing when it can. The rules, checked in
// this order: "." and ".."; each character (\ / : * ? " < > |, control
// characters, and characters without a CP932 form, named as they stand); a
// trailing dot or blank; a reserved device name (breaksWindowsNameRules);
// the longest name the program makes of it (the _999 counter and "_IR.csv")
// longer than a file name may be (255 bytes of UTF-8) or, with the folder,
// longer than a path of this system.
std::optional<std::string> fileNameRefusal(std::string_view utf8Name, const std::filesystem::path& folder);

}  // namespace kelvora
