#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/channel.h"
#include "core/step_program.h"
#include "program/program_text.h"

namespace kelvora {

// Each channel's program in a file of its own in the program folder,
// kelvora-program-1.txt to kelvora-program-4.txt, in the program text format;
// a channel without one has no program.

// "kelvora-program-1.txt" for CH1.
std::string channelProgramFileName(Channel channel);

struct ChannelProgramsReading {
  PerChannel<std::optional<StepProgram>> programs;
  // One text for each file that could not be read (the channel has no
  // program; the file stays as it is for the operator to mend).
  std::vector<std::string> problems;
};

// The programs of every channel in `folder`.
ChannelProgramsReading readChannelPrograms(const std::filesystem::path& folder);

// Keeps the channel's program (its file replaced as one step) or, with none,
// removes its file. False when the file could not be written or removed.
bool saveChannelProgram(const std::filesystem::path& folder, Channel channel,
                        const std::optional<StepProgram>& program);

// A program as it ran, in its own file beside the test's sample file
// (<base>_program.txt), replaced as one step: the reason in words when it could
// not be written, else nothing.
std::optional<std::string> writeProgramFile(const std::filesystem::path& path, const StepProgram& program);
// A program file read back; nothing when it cannot be read (too large, not
// there), else the text's reading.
std::optional<ProgramReading> readProgramFile(const std::filesystem::path& path);

}  // namespace kelvora
