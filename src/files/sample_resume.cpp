#include "files/sample_resume.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "files/read_only.h"
#include "files/sample_format.h"
#include "files/text_encoding.h"

namespace kelvora {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStampSize = 19;
constexpr std::string_view kLineEnd = "\r\n";
// The header and a data line fit in this many bytes with room to spare.
constexpr std::size_t kHeadBytes = 1024;

// The first bytes of a file: enough for its header and first data line.
std::optional<std::string> head(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes(kHeadBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// What follows the header: the first data line and maybe more.
std::optional<std::string_view> afterHeader(std::string_view bytes) {
  const std::optional<std::string> header = cp932Line(sampleHeader());
  if (!header || !bytes.starts_with(*header)) return std::nullopt;
  return bytes.substr(header->size());
}

// Cuts the file back to its last whole line.
bool dropCutLine(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return false;
  // A line is short: the last whole one ends within the last few hundred bytes.
  const std::uintmax_t tail = std::min<std::uintmax_t>(size, kHeadBytes);
  in.seekg(static_cast<std::streamoff>(size - tail));
  std::string bytes(static_cast<std::size_t>(tail), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  in.close();
  if (std::string_view(bytes).ends_with(kLineEnd)) return true;
  const std::size_t last = bytes.rfind(kLineEnd);
  if (last == std::string::npos) return false;
  if (!makeWritable(file)) return false;
  fs::resize_file(file, size - tail + last + kLineEnd.size(), ec);
  return !ec && makeReadOnly(file);
}

bool takesLines(const fs::path& file) {
  if (!makeWritable(file)) return false;
  const bool opens = std::ofstream(file, std::ios::binary | std::ios::app).is_open();
  return makeReadOnly(file) && opens;
}

}  // namespace

std::optional<std::string> dataLineStamp(std::string_view line) {
  if (line.size() < kStampSize) return std::nullopt;
  return std::string(line.substr(0, kStampSize));
}

std::optional<std::string> firstLineStamp(const fs::path& file) {
  const std::optional<std::string> bytes = head(file);
  const std::optional<std::string_view> rest = bytes ? afterHeader(*bytes) : std::nullopt;
  return rest ? dataLineStamp(*rest) : std::nullopt;
}

std::optional<std::string> firstDataLine(const fs::path& file) {
  const std::optional<std::string> bytes = head(file);
  const std::optional<std::string_view> rest = bytes ? afterHeader(*bytes) : std::nullopt;
  const std::size_t end = rest ? rest->find(kLineEnd) : std::string_view::npos;
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  return std::string(rest->substr(0, end));
}

ResumeFile prepareSampleFileForResume(const fs::path& file, std::string_view firstStamp) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!fs::exists(status)) return ResumeFile::Missing;
  if (!fs::is_regular_file(status)) return ResumeFile::Foreign;
  const std::optional<std::string> stamp = firstLineStamp(file);
  if (!stamp || *stamp != firstStamp) return ResumeFile::Foreign;
  if (!takesLines(file) || !dropCutLine(file)) return ResumeFile::NotWritable;
  return ResumeFile::Ready;
}

}  // namespace kelvora
