#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace kelvora::test {

// Copies the program binary into `folder`, which becomes its program folder (the
// folder of the executable). Empty when it was copied, else what failed.
inline std::string copyProgramInto(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::copy_file(std::filesystem::path(KELVORA_BIN_DIR) / "kelvora", folder / "kelvora", ec);
  return ec ? "cannot copy the program: " + ec.message() : std::string();
}

}  // namespace kelvora::test
