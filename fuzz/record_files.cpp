// Reads arbitrary bytes as the program's own record files: the 試験条件 file,
// the run journal, the results file and the history's settings. No reading may fail hard, and
// whatever the 試験条件 and results files take must come back unchanged through what a save writes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/run_journal.h"
#include "files/run_results.h"
#include "files/test_options_file.h"
#include "history/history_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const kelvora::TestOptionsReading options = kelvora::parseTestOptions(text);
  if (!options.options && options.problem.empty()) std::abort();
  if (options.options) {
    const kelvora::TestOptionsReading again = kelvora::parseTestOptions(kelvora::testOptionsText(*options.options));
    if (!again.options) std::abort();
    for (kelvora::Channel ch : kelvora::kChannels) {
      if (!((*again.options)[ch] == (*options.options)[ch])) std::abort();
    }
  }

  if (const auto journal = kelvora::parseJournal(text)) {
    const auto again = kelvora::parseJournal(kelvora::journalText(journal->entries));
    if (!again || again->entries.size() != journal->entries.size() || again->damaged()) std::abort();
  }

  std::size_t damaged = 0;
  if (const auto results = kelvora::parseResults(text, &damaged)) {
    const auto again = kelvora::parseResults(kelvora::resultsText(*results), &damaged);
    if (!again || *again != *results || damaged != 0) std::abort();
  }
  const kelvora::HistorySettingsReading history = kelvora::parseHistorySettings(text, "/bench");
  if (history.settings.has_value() == !history.problem.empty()) std::abort();
  (void)kelvora::databaseArgument(text);
  return 0;
}
