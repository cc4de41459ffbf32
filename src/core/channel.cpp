#include "core/channel.h"

#include "core/numbers.h"

namespace kelvora {

std::string channelName(Channel channel) { return "CH" + formatNumber(std::int64_t{channel.number()}, Pattern::Whole); }

}  // namespace kelvora
