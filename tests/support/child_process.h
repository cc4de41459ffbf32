#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace kelvora::test {

// Runs `body` in a forked child and waits for it. The child prints its own
// GoogleTest failures; the result is true when it ran to its end without one.
bool passesInChild(const std::function<void()>& body);

// For a child of tests that run as root, whose writes no permission bit stops:
// gives `folder` and what it holds to an unprivileged user and becomes that user.
// Does nothing for any other user. False when it could not.
bool becomeUnprivilegedOwnerOf(const std::filesystem::path& folder);

// A program folder that such a child can still reach wherever the checkout lies
// (a home folder or a mktemp -d folder only its owner may enter): as root, a
// fresh folder in the system's temporary folder, owned by the unprivileged user;
// as any other user, the test's own scratch folder. Removed with the object.
class ChildScratchFolder {
 public:
  explicit ChildScratchFolder(const std::string& area);
  ~ChildScratchFolder();
  ChildScratchFolder(const ChildScratchFolder&) = delete;
  ChildScratchFolder& operator=(const ChildScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvora::test
