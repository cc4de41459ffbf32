#include "files/program_folder.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace kelvora {
namespace fs = std::filesystem;

namespace {

fs::path executablePath() {
#ifdef _WIN32
  // The buffer grows until the whole path fits (paths may pass MAX_PATH).
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return fs::path(buffer.substr(0, length));
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec);
#endif
}

}  // namespace

fs::path programFolder() { return executablePath().parent_path(); }

}  // namespace kelvora
