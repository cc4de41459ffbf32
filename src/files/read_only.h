#pragma once
#include <filesystem>
#include <system_error>

namespace kelvora {

// The read-only protection of the program's files: on Windows the file's
// read-only attribute (its other attributes stay as they are); POSIX has no such
// attribute, so the write permission bits stand in for it.
// Each returns true on success; `cause` then holds the system's reason of a failure.
bool makeReadOnly(const std::filesystem::path& path, std::error_code& cause);
bool makeReadOnly(const std::filesystem::path& path);
// Clears the read-only attribute; on POSIX gives the owner the write permission back.
bool makeWritable(const std::filesystem::path& path, std::error_code& cause);
bool makeWritable(const std::filesystem::path& path);
// True for an existing file that carries the protection.
bool isReadOnly(const std::filesystem::path& path);

}  // namespace kelvora
