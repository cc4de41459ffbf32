#pragma once
#include <filesystem>

namespace kelvora {

// The folder that holds the running program's executable, where dsetSystem.ini
// and the sample files live: on Windows from the module's own path (a wide
// name, so a Japanese folder is found as it is), on Linux from /proc/self/exe.
// Empty when the system cannot tell.
std::filesystem::path programFolder();

}  // namespace kelvora
