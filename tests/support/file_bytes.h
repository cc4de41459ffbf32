#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/utf8_path.h"

namespace kelvora::test {

// The bytes of a file as they stand; empty when there is none.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A path as UTF-8 text, the program's text, on every platform (string() gives
// Windows' ANSI code page there).
inline std::string utf8Of(const std::filesystem::path& path) { return utf8FromPath(path); }

// The names of what a folder holds, in UTF-8, sorted.
inline std::vector<std::string> fileNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(utf8Of(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Removes a file the program left read-only: Windows removes no read-only file.
inline void removeReadOnlyFile(const std::filesystem::path& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  std::filesystem::remove(path);
}

inline bool hasWriteBits(const std::filesystem::path& path) {
  using std::filesystem::perms;
  const perms p = std::filesystem::status(path).permissions();
  return (p & (perms::owner_write | perms::group_write | perms::others_write)) != perms::none;
}

}  // namespace kelvora::test
