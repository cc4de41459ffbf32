#include "process_usage.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace kelvora::soak {

std::int64_t residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

std::int64_t openFileDescriptors() {
  std::error_code ec;
  std::int64_t count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++count;
  // The iterator's own descriptor on the folder.
  return count - 1;
}

}  // namespace kelvora::soak
