#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kelvora::test {

// The scratch area: the build's, or the folder the environment variable
// KELVORA_TEST_TMP names (a test run as another user, who cannot enter the
// build's folder).
inline std::filesystem::path testScratchArea() {
  const char* chosen = std::getenv("KELVORA_TEST_TMP");
  return chosen != nullptr && *chosen != '\0' ? std::filesystem::path(chosen) : std::filesystem::path(KELVORA_TEST_TMP);
}

// An empty folder of the running test's own under the scratch area,
// <area>/<suite>.<test><suffix>, made anew for every test so that parallel test
// processes never share files. suffix tells apart several folders of one test.
inline std::filesystem::path freshTestFolder(const std::string& area, const std::string& suffix = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
  const std::filesystem::path folder = testScratchArea() / area / name;
  // Windows removes no read-only file: what an earlier run left protected is
  // made writable first.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    std::error_code ignored;
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
  }
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace kelvora::test
