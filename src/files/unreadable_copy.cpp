#include "files/unreadable_copy.h"

#include <string>
#include <system_error>

#include "core/numbers.h"
#include "core/time_text.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

bool taken(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

}  // namespace

bool keepUnreadable(const fs::path& file, const TimeRecord& at) {
  return keepAside(file, "unreadable-" + keptNameStamp(at));
}

bool keepAside(const fs::path& file, const std::string& tag) {
  fs::path base = file;
  base += "." + tag;
  fs::path kept = base;
  for (std::int64_t n = 2; taken(kept); ++n) {
    kept = base;
    kept += "-" + formatNumber(n, Pattern::Whole);
  }
  // A rename replaces what stands under the new name; only this copy of the
  // program (it holds the folder's lock) makes such names, so the name found
  // free stays free until the rename.
  std::error_code ec;
  fs::rename(file, kept, ec);
  return !ec;
}

}  // namespace kelvora
