#include "program_rig.h"

#include "support/file_bytes.h"
#include "support/program_copy.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::test {
namespace {

constexpr std::array<const char*, 4> kBaudRates{"4800", "9600", "19200", "38400"};

std::string flag(bool on) { return on ? "#TRUE#" : "#FALSE#"; }

// The 44 values of dsetSystem.ini in file order (see files/settings_values).
std::string settingsLine(const LineSetup& line, const std::array<bool, 4>& useCom) {
  std::string text = "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,1,1,1,1,1," +
                     std::to_string(line.baudIndex) + ",0,1,2,3,1," + std::to_string(line.comTimeMs);
  for (const bool on : useCom) text += "," + flag(on);
  return text + ",#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";
}

std::vector<std::string> loadArguments(const LineSetup& line) {
  std::vector<std::string> args{"--baud", kBaudRates.at(static_cast<std::size_t>(line.baudIndex))};
  const std::string keys = "pc=1,mode=cc,cc=1" + (line.loadKeys.empty() ? "" : "," + line.loadKeys);
  for (const char* address : {"0", "1", "2", "3"})
    args.insert(args.end(), {"--load", std::string(address) + "," + keys});
  return args;
}

}  // namespace

ProgramRig::ProgramRig(const LineSetup& line, const std::array<bool, 4>& useCom)
    : folder_(freshTestFolder("xinput")), server_(folder_ / "xvfb.log") {
  writeBytes(folder_ / "dsetSystem.ini", settingsLine(line, useCom));
  problem_ = copyProgramInto(folder_);
  if (!problem_.empty()) return;
  if (!server_.ready()) {
    problem_ = "Xvfb did not start, see " + (folder_ / "xvfb.log").string();
    return;
  }
  loads_ = std::make_unique<LoadSimProcess>((folder_ / "COM1").string(), loadArguments(line));
  if (!loads_->ready()) {
    problem_ = "kelvora-loadsim did not start";
    return;
  }
  input_ = std::make_unique<XInput>(server_.display());
  if (!input_->connected()) {
    problem_ = "no XTEST connection to " + server_.display();
    return;
  }
  SpawnedProcess::Setup program;
  program.argv = {(folder_ / "kelvora").string()};
  program.environment = {"DISPLAY=" + server_.display(), "QT_QPA_PLATFORM=xcb"};
  program_ = std::make_unique<SpawnedProcess>(program);
  if (!program_->started()) problem_ = "the program did not start";
}

std::vector<std::string> ProgramRig::settingsFields() const {
  const std::vector<std::string> lines = splitCrLf(fileBytes(folder_ / "dsetSystem.ini"));
  return lines.empty() ? std::vector<std::string>{} : splitCommas(lines.front());
}

}  // namespace kelvora::test
