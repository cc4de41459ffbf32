#include "files/file_line_append.h"

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "files/read_only.h"
#include "files/text_encoding.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

// Writes the bytes in one call and pushes them to the file before closing.
bool appendBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out.is_open()) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  const bool written = out.good();
  out.close();
  return written && !out.fail();
}

// Takes back whatever part of a failed line reached the file.
void undoAppend(const fs::path& path, bool existed, std::uintmax_t sizeBefore) {
  std::error_code ec;
  if (existed) {
    fs::resize_file(path, sizeBefore, ec);
  } else {
    fs::remove(path, ec);
  }
}

}  // namespace

std::int16_t fncFile_LineAppend(const fs::path& fullPath, std::string_view line) {
  const std::optional<std::string> bytes = cp932Line(line);
  if (!bytes) return kLineFailed;

  std::error_code ec;
  const fs::file_status status = fs::symlink_status(fullPath, ec);
  if (!fs::status_known(status)) return kLineFailed;
  const bool existed = fs::exists(status);
  std::uintmax_t sizeBefore = 0;
  if (existed) {
    // A link could lead out of the folder, and opening a pipe would block.
    if (!fs::is_regular_file(status)) return kLineFailed;
    sizeBefore = fs::file_size(fullPath, ec);
    if (ec || !makeWritable(fullPath)) return kLineFailed;
  }

  if (!appendBytes(fullPath, *bytes)) {
    undoAppend(fullPath, existed, sizeBefore);
    return kLineFailed;
  }
  return makeReadOnly(fullPath) ? kLineAppended : kLineUnprotected;
}

}  // namespace kelvora
