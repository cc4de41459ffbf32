#include "files/file_line_append.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "files/read_only.h"
#include "files/text_encoding.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

// The C library's reason of the stream's last failure.
std::error_code streamCause() {
  return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// Writes the bytes in one call and pushes them to the file before closing.
bool appendBytes(const fs::path& path, const std::string& bytes, std::error_code& cause) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out.is_open()) {
    cause = streamCause();
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  const bool written = out.good();
  out.close();
  if (written && !out.fail()) return true;
  cause = streamCause();
  return false;
}

// Why an existing path is no file to append to.
std::error_code notAPlainFile(const fs::file_status& status) {
  return std::make_error_code(fs::is_directory(status) ? std::errc::is_a_directory : std::errc::invalid_argument);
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

std::int16_t appendLineWithCause(const fs::path& fullPath, std::string_view line, std::error_code& cause) {
  cause.clear();
  const std::optional<std::string> bytes = cp932Line(line);
  if (!bytes) {
    cause = std::make_error_code(std::errc::illegal_byte_sequence);
    return kLineFailed;
  }

  const fs::file_status status = fs::symlink_status(fullPath, cause);
  if (!fs::status_known(status)) return kLineFailed;
  cause.clear();  // a path that does not exist yet is no failure
  const bool existed = fs::exists(status);
  std::uintmax_t sizeBefore = 0;
  if (existed) {
    // A link could lead out of the folder, and opening a pipe would block.
    if (!fs::is_regular_file(status)) {
      cause = notAPlainFile(status);
      return kLineFailed;
    }
    sizeBefore = fs::file_size(fullPath, cause);
    if (cause || !makeWritable(fullPath, cause)) return kLineFailed;
  }

  if (!appendBytes(fullPath, *bytes, cause)) {
    undoAppend(fullPath, existed, sizeBefore);
    return kLineFailed;
  }
  return makeReadOnly(fullPath, cause) ? kLineAppended : kLineUnprotected;
}

std::int16_t fncFile_LineAppend(const fs::path& fullPath, std::string_view line) {
  std::error_code cause;
  return appendLineWithCause(fullPath, line, cause);
}

}  // namespace kelvora
