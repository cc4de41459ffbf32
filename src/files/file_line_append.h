#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kelvora {

// Appends one line (UTF-8, written as CP932 followed by CR LF) to the file at
// fullPath, creating it when absent, and leaves the file read-only. The file is
// made writable for the write and is not held open afterwards.
// Returns kLineAppended on success and kLineFailed on failure. A failed write
// leaves the file as it was before the call (a file the call created is removed
// again), so no part of a line is ever left for a later line to join; the file
// then stays writable. A line whose bytes are in the file but whose file could
// not be made read-only again is written all the same: kLineUnprotected, which
// callers report as a failure without treating the line as lost.
// Only a plain file is appended to: a link, a directory or a pipe at fullPath
// is a failure.
inline constexpr std::int16_t kLineAppended = 0;
inline constexpr std::int16_t kLineFailed = -1;
inline constexpr std::int16_t kLineUnprotected = 1;
// fncFile_LineAppend that also gives the system's reason of a failure, or of a
// file left unprotected, in `cause`.
std::int16_t appendLineWithCause(const std::filesystem::path& fullPath, std::string_view line, std::error_code& cause);
std::int16_t fncFile_LineAppend(const std::filesystem::path& fullPath, std::string_view line);

}  // namespace kelvora
