#include "results/regular_file.h"

#include <system_error>

namespace kelvora {

std::optional<std::string> notARegularFile(const std::filesystem::path& path, std::string_view aKind,
                                           std::string_view kinds) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "cannot be opened: there is no such file";
  if (std::filesystem::is_directory(status)) return "is a folder, not " + std::string(aKind);
  if (!std::filesystem::is_regular_file(status))
    return "is not a regular file (a device, a pipe or a socket); only " + std::string(kinds) + " are read";
  return std::nullopt;
}

}  // namespace kelvora
