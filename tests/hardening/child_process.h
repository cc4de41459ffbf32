#pragma once
#include <filesystem>
#include <functional>

namespace kelvora::test {

// Runs `body` in a forked child and waits for it. The child prints its own
// GoogleTest failures; the result is true when it ran to its end without one.
bool passesInChild(const std::function<void()>& body);

// For a child of tests that run as root, whose writes no permission bit stops:
// gives `folder` and what it holds to an unprivileged user and becomes that user.
// Does nothing for any other user. False when it could not.
bool becomeUnprivilegedOwnerOf(const std::filesystem::path& folder);

}  // namespace kelvora::test
