#include "files/leading_lines.h"

#include <fstream>

namespace kelvora {

std::optional<std::string> readLeadingLines(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() <= limit) return bytes;
  // The file goes on: keep the lines that end here. A line end at the last
  // byte read ends a first line of exactly `limit` bytes.
  const std::size_t lastEnd = bytes.find_last_of("\r\n");
  if (lastEnd == std::string::npos) return std::nullopt;
  bytes.resize(lastEnd);
  return bytes;
}

}  // namespace kelvora
