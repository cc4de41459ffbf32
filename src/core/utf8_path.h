#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvora {

// The file system path of a UTF-8 name or path: file names are UTF-8 on POSIX,
// and the Windows build turns them into its wide (UTF-16) names, never into the
// ANSI code page, so every name the program takes reaches the disk unchanged.
// Text that is no UTF-8 gives an empty path on Windows (no file can have that
// name); POSIX takes its bytes as they stand.
std::filesystem::path pathFromUtf8(std::string_view utf8);
// A path as UTF-8 text, the program's text, on every system (string() gives
// Windows' ANSI code page there).
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace kelvora
