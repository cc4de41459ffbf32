#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kelvora {

// Writes a whole new file and pushes it to the disk; one that could not be
// written whole is removed. True on success.
bool writeNewFile(const std::filesystem::path& path, const std::string& bytes);

// Replaces the file at `path` with `bytes` as one step: they go to a temporary
// file beside it, reach the disk, and the temporary file is renamed into place.
// A process killed or a machine stopped at any moment leaves the old file or the
// new one, never a mix or a part. On failure the old file stays as it was and no
// temporary file is left. True on success.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);

// The bytes of a plain file of at most maxBytes; nothing for a missing, unreadable
// or larger file, or one that is no plain file (opening a pipe would block).
std::optional<std::string> readSmallFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace kelvora
