#pragma once
#include <filesystem>
#include <string_view>

namespace kelvora {

// True for a name that can only ever name a file directly inside the program
// folder: no "/" or "\", not "." or "..", no drive ("C:"), no control
// character, valid UTF-8 that has a CP932 form (the Windows build stores file
// names in that code page, and both builds must make the same files).
bool isPlainFileName(std::string_view utf8Name);

// The file system path of a UTF-8 name (file names are UTF-8 on POSIX; the
// Windows build converts them to its wide names).
std::filesystem::path pathFromUtf8(std::string_view utf8);

}  // namespace kelvora
