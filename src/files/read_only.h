#pragma once
#include <filesystem>

namespace kelvora {

// The read-only protection of the program's files. POSIX has no read-only
// attribute, so the write permission bits stand in for it (on Windows the same
// calls set and clear the attribute).
bool makeReadOnly(const std::filesystem::path& path);
// Gives the owner the write permission back; true on success.
bool makeWritable(const std::filesystem::path& path);
bool isReadOnly(const std::filesystem::file_status& status);

}  // namespace kelvora
