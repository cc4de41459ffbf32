#pragma once
#include <filesystem>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"

namespace kelvora {

// dsetSystem.ini in the program folder: the four channels' settings and the
// common settings as one line of 44 comma-separated values. Both operations
// report their own failures in an error box and always return normally.
class SystemData {
 public:
  SystemData(State& state, Prompter& prompter, const Clock& clock, std::filesystem::path programFolder);

  // Fills the settings from the file. A missing file is silent and changes
  // nothing; on a failure the values read before it stay. Only the file's
  // first 8 KiB are read, and a first line longer than that is a failure.
  void fnc_SystemData_Read();
  // Writes the settings through a temporary file that replaces the old one only
  // when it is complete, so the file is always either the old or the new one.
  // The first save after a failed read keeps the old file under another name
  // first (keepUnreadable), so the values that could not be read are not lost.
  void fnc_SystemData_Save();

 private:
  bool readFile();
  bool saveFile();

  State& state_;
  Prompter& prompter_;
  const Clock& clock_;
  std::filesystem::path folder_;
  bool keepBeforeSave_ = false;  // the last read failed on a file still to be kept
};

}  // namespace kelvora
