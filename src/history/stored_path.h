#pragma once
#include <filesystem>
#include <string>

#include "history/history_test.h"

namespace kelvora {

// A sample file's path as the history keeps it: a text to show and search, and,
// for a path whose bytes are no UTF-8 (names made on another system, as CP932
// names on a Linux disk), those bytes, so that no two files become one row.
struct StoredPath {
  std::string text;   // UTF-8; a part that is no UTF-8 is read as CP932, else each bad byte is U+FFFD
  std::string bytes;  // the path's own bytes in hexadecimal; empty when the text is them
};

StoredPath storedPathOf(const std::filesystem::path& path);

// The row's path as the file procedures take it (UTF-8 text, or the path's own bytes).
std::string fileText(const TestRow& row);

}  // namespace kelvora
