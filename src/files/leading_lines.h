#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kelvora {

// The start of a file that holds one short line: the whole file when it is at
// most `limit` bytes, else the lines that end within its first `limit` + 1
// bytes (line ends CR or LF), so that no value is cut in two. Reads no more
// than that, whatever the file's size. Nothing when the file cannot be opened
// or read, or when its first line is longer than `limit` bytes.
std::optional<std::string> readLeadingLines(const std::filesystem::path& path, std::size_t limit);

}  // namespace kelvora
