#include "files/read_only.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kelvora {
namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

// The system's error as the C library names it where it has a name: its text
// is then plain English, where the system's own would be in the ANSI code page.
std::error_code lastError() {
  const std::error_code system(static_cast<int>(GetLastError()), std::system_category());
  const std::error_condition generic = system.default_error_condition();
  if (generic.category() == std::generic_category()) return {generic.value(), std::generic_category()};
  return system;
}

bool setReadOnlyAttribute(const fs::path& path, bool readOnly, std::error_code& cause) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    cause = lastError();
    return false;
  }
  // FILE_ATTRIBUTE_NORMAL stands only alone: it goes with the read-only bit and
  // comes back when no attribute is left.
  DWORD wanted =
      (attributes & ~FILE_ATTRIBUTE_NORMAL & ~FILE_ATTRIBUTE_READONLY) | (readOnly ? FILE_ATTRIBUTE_READONLY : 0);
  if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  if (wanted == attributes || SetFileAttributesW(path.c_str(), wanted) != 0) return true;
  cause = lastError();
  return false;
}

}  // namespace

bool makeReadOnly(const fs::path& path, std::error_code& cause) { return setReadOnlyAttribute(path, true, cause); }

bool makeWritable(const fs::path& path, std::error_code& cause) { return setReadOnlyAttribute(path, false, cause); }

bool isReadOnly(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

#else

namespace {
constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
}

bool makeReadOnly(const fs::path& path, std::error_code& cause) {
  fs::permissions(path, kWriteBits, fs::perm_options::remove, cause);
  return !cause;
}

bool makeWritable(const fs::path& path, std::error_code& cause) {
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, cause);
  return !cause;
}

bool isReadOnly(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

#endif

bool makeReadOnly(const fs::path& path) {
  std::error_code cause;
  return makeReadOnly(path, cause);
}

bool makeWritable(const fs::path& path) {
  std::error_code cause;
  return makeWritable(path, cause);
}

}  // namespace kelvora
