#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Where a test's sample file stands: its last data line's local date and time
// ("YYYY/MM/DD hh:mm:ss") and its elapsed column.
struct SampleFilePoint {
  std::string stamp;
  std::int32_t elapsedSec = 0;
};

// Whether a sample file can take the lines of a test picked up again.
enum class ResumeFile { Ready, Missing, Foreign, NotWritable };

// The date and time columns ("YYYY/MM/DD,hh:mm:ss") of a data line; nothing
// for a line too short to hold them.
std::optional<std::string> dataLineStamp(std::string_view line);

// The date and time columns ("YYYY/MM/DD,hh:mm:ss") of the sample file's first
// data line; nothing when the file has none.
std::optional<std::string> firstLineStamp(const std::filesystem::path& file);

// The sample file's first data line as it stands (CP932), without its line end;
// nothing when the file has none.
std::optional<std::string> firstDataLine(const std::filesystem::path& file);

// Looks at the sample file a journal names: a plain file there, with the sample
// header and the first data line the journal noted, that can be written. A last
// line cut short (the program stopped while writing it) is taken off, so that
// the next line starts on a line of its own.
ResumeFile prepareSampleFileForResume(const std::filesystem::path& file, std::string_view firstStamp);

}  // namespace kelvora
