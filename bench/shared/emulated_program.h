#pragma once
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

namespace kelvora::bench {

// A program folder in a temporary directory for the whole program against
// kelvora-loadsim: a dsetSystem.ini with all four channels on at addresses 0 to 3
// (PC control, CC 1 A, a sample every second, port COM1) and the emulator's four
// loads linked at COM1 with the line time of the chosen speed.
class EmulatedProgram {
 public:
  // baudIndex into "4800", "9600", "19200", "38400"; comTimeMs the poll period;
  // loadKeys more keys for every load ("delay=30", "silent=1"), none when empty.
  EmulatedProgram(int baudIndex, int comTimeMs, const std::string& loadKeys = {});
  ~EmulatedProgram();
  EmulatedProgram(const EmulatedProgram&) = delete;
  EmulatedProgram& operator=(const EmulatedProgram&) = delete;

  // False when the folder, the settings file or the emulator could not be set up.
  bool ready() const { return ready_; }
  std::filesystem::path folder() const { return dir_.path().toStdString(); }

 private:
  QTemporaryDir dir_;
  QProcess sim_;
  bool ready_ = false;
};

}  // namespace kelvora::bench
