#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "core/channel.h"

namespace kelvora {

// The program's own record files (the run journal, the results file) keep one
// record a line as tab-separated key=value fields. These read them back.

// The fields of one line; nothing when a field has no "=" or a key comes twice.
std::optional<std::map<std::string_view, std::string_view>> tabbedFields(std::string_view line);
// The channel a line names in its one "channel=1".."channel=4" field, also when
// the line's other fields are damaged; nothing when it names none or two.
std::optional<Channel> channelField(std::string_view line);
// A whole number in low..high, written plainly; nothing for anything else.
std::optional<std::int64_t> wholeIn(std::string_view text, std::int64_t low, std::int64_t high);
// A finite number as core/numbers writes it; nothing for anything else.
std::optional<double> decimalField(std::string_view text);
// "<name>.csv" with a name a sample file can have.
bool isSampleFileName(std::string_view name);

}  // namespace kelvora
