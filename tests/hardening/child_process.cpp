#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <system_error>

namespace kelvora::test {
namespace {

// nobody/nogroup on Debian-like systems.
constexpr uid_t kUnprivilegedId = 65534;

}  // namespace

bool passesInChild(const std::function<void()>& body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    body();
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool becomeUnprivilegedOwnerOf(const std::filesystem::path& folder) {
  if (::geteuid() != 0) return true;
  std::error_code ec;
  if (::chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return false;
  if (ec) return false;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0;
}

}  // namespace kelvora::test
