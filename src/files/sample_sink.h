#pragma once
#include <string>
#include <string_view>

#include "core/channel.h"

namespace kelvora {

// Told of what goes into the sample files as it is written, so that a live view
// shows exactly what the files hold: a line that could not be written is never
// passed on.
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  // A test's sample file was made (its header is written): a new run on the channel.
  virtual void sampleFileStarted(Channel channel, const std::string& fileName) = 0;
  // A data line (UTF-8, without line end) reached the channel's file whole (also
  // when the file could not be made read-only again after it).
  virtual void sampleLineWritten(Channel channel, std::string_view line) = 0;
};

}  // namespace kelvora
