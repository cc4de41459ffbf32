#include "history/cell_name.h"

namespace kelvora {

std::string cellNameOf(std::string_view fileName) {
  if (const std::size_t slash = fileName.find_last_of("/\\"); slash != std::string_view::npos)
    fileName.remove_prefix(slash + 1);
  if (fileName.size() > 4) {
    std::string_view ext = fileName.substr(fileName.size() - 4);
    if ((ext[0] == '.') && (ext[1] == 'c' || ext[1] == 'C') && (ext[2] == 's' || ext[2] == 'S') &&
        (ext[3] == 'v' || ext[3] == 'V'))
      fileName.remove_suffix(4);
  }
  constexpr std::size_t kCounter = 4;  // "_NNN"
  if (fileName.size() > kCounter) {
    const std::string_view tail = fileName.substr(fileName.size() - kCounter);
    bool counter = tail[0] == '_';
    for (std::size_t i = 1; i < kCounter; ++i) counter = counter && tail[i] >= '0' && tail[i] <= '9';
    if (counter) fileName.remove_suffix(kCounter);
  }
  return std::string(fileName);
}

}  // namespace kelvora
