#include "support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// nobody/nogroup on Debian-like systems.
constexpr uid_t kUnprivilegedId = 65534;

// A folder every user may enter: the system's temporary folder, or /tmp when
// TMPDIR names one that others cannot enter.
fs::path folderEveryoneEnters() {
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  if (!ec && (fs::status(tmp, ec).permissions() & fs::perms::others_exec) != fs::perms::none) return tmp;
  return "/tmp";
}

fs::path madeForTheUnprivilegedUser(const std::string& area) {
  std::string pattern = (folderEveryoneEnters() / ("kelvora-" + area + ".XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a folder like " << pattern;
    return {};
  }
  if (::chown(pattern.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) ADD_FAILURE() << "cannot give away " << pattern;
  return pattern;
}

}  // namespace

ChildScratchFolder::ChildScratchFolder(const std::string& area)
    : path_(::geteuid() == 0 ? madeForTheUnprivilegedUser(area) : freshTestFolder(area)) {}

ChildScratchFolder::~ChildScratchFolder() {
  if (::geteuid() != 0 || path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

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
