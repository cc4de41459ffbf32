/*
 * Keeps each channel's step program as a text file in one folder. Loading asks for each channel's
 * file in turn and sorts the outcome into a program, a problem text or nothing; saving writes the
 * program's text or deletes the file. Both directions build the path with channelProgramFileName,
 * so a change there leaves files saved earlier unfound.
 */
#include "program/channel_programs.h"

#include <system_error>

#include "core/numbers.h"
#include "core/utf8_path.h"
#include "files/atomic_file.h"
#include "program/program_text.h"

namespace kelvora {
namespace {

// Far more than any program a person writes.
constexpr std::size_t kMaxBytes = 1 << 20;

std::string problemText(Channel channel, const std::string& why) {
  return channelProgramFileName(channel) + " を読めません (" + why + ")。" + channelName(channel) +
         " は試験プログラムなしで動きます。ファイルはそのまま残します。";
}

}  // namespace

std::string channelProgramFileName(Channel channel) {
  return "kelvora-program-" + formatNumber(std::int64_t{channel.number()}, Pattern::Whole) + ".txt";
}

ChannelProgramsReading readChannelPrograms(const std::filesystem::path& folder) {
  ChannelProgramsReading reading;
  for (Channel channel : kChannels) {
    const std::filesystem::path file = folder / channelProgramFileName(channel);
    std::error_code error;
    // exists() leaves the error clear when the file is just not there, so only that case passes
    // silently as no program; a failed lookup goes on to the read.
    if (!std::filesystem::exists(file, error) && !error) continue;
    std::optional<ProgramReading> program = readProgramFile(file);
    if (!program) {
      reading.problems.push_back(problemText(channel, "読み込めないファイル"));
    } else if (program->program) {
      reading.programs[channel] = std::move(program->program);
    } else {
      reading.problems.push_back(problemText(channel, program->problem));
    }
  }
  return reading;
}

bool saveChannelProgram(const std::filesystem::path& folder, Channel channel,
                        const std::optional<StepProgram>& program) {
  const std::filesystem::path file = folder / channelProgramFileName(channel);
  if (program) return writeFileAtomically(file, programText(*program));
  std::error_code error;
  // remove() sets no error when there was no file, so clearing a channel that has no program
  // succeeds too.
  std::filesystem::remove(file, error);
  return !error;
}

std::optional<std::string> writeProgramFile(const std::filesystem::path& path, const StepProgram& program) {
  if (writeFileAtomically(path, programText(program))) return std::nullopt;
  return "試験プログラムを " + utf8FromPath(path.filename()) + " に書き込めません。";
}

std::optional<ProgramReading> readProgramFile(const std::filesystem::path& path) {
  const std::optional<std::string> text = readSmallFile(path, kMaxBytes);
  if (!text) return std::nullopt;
  return readProgramText(*text);
}

}  // namespace kelvora
