#include "files/read_only.h"

#include <system_error>

namespace kelvora {
namespace fs = std::filesystem;

namespace {
constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
}

bool makeReadOnly(const fs::path& path) {
  std::error_code ec;
  fs::permissions(path, kWriteBits, fs::perm_options::remove, ec);
  return !ec;
}

bool makeWritable(const fs::path& path) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
  return !ec;
}

bool isReadOnly(const fs::file_status& status) {
  return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace kelvora
