#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kelvora {

// Appends one line (UTF-8, written as CP932 followed by CR LF) to the file at
// fullPath, creating it when absent, and leaves the file read-only. The file is
// made writable for the write and is not held open afterwards.
// Returns 0 on success and -1 on failure. A failed write leaves the file as it
// was before the call (a file the call created is removed again), so no part of
// a line is ever left for a later line to join; the file then stays writable.
// Only a plain file is appended to: a link, a directory or a pipe at fullPath
// is a failure.
std::int16_t fncFile_LineAppend(const std::filesystem::path& fullPath, std::string_view line);

}  // namespace kelvora
