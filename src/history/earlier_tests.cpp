/*
 * Builds the history key of a sample file and picks a cell's latest earlier tests.
 */
#include "history/earlier_tests.h"

#include <system_error>

#include "history/cell_name.h"
#include "history/stored_path.h"

namespace kelvora {

TestRow keyOfSampleFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  // Without an absolute path the given one is used. lexically_normal works on the text alone, so
  // "a/../b" becomes "b" without a look at the disk.
  const StoredPath stored = storedPathOf((ec ? file : absolute).lexically_normal());
  TestRow row;
  row.filePath = stored.text;
  row.pathBytes = stored.bytes;
  row.cell = cellNameOf(stored.text);
  return row;
}

std::vector<EarlierTest> latestEarlier(const EarlierTests& earlier, std::size_t count) {
  std::vector<EarlierTest> latest;
  // Walks from the back, as the tests are stored oldest first.
  for (auto it = earlier.tests.rbegin(); it != earlier.tests.rend() && latest.size() < count; ++it)
    latest.push_back(*it);
  return latest;
}

}  // namespace kelvora
