#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora::test {

// What the program saves at its close after a start without settings, or with
// settings whose first value it could not read, when nothing was changed: zeros
// and COM1.
inline const std::string kFirstRunSettings =
    "0,0,0,0,0,0,0,0,0,0,0,0,#FALSE#,#FALSE#,#FALSE#,#FALSE#,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,"
    "#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

// A fresh program folder per test under the build's scratch area, removed after.
class ProgramFolder {
 public:
  // suffix tells apart several folders of one test.
  explicit ProgramFolder(const std::string& suffix = "") {
    path_ = freshTestFolder("app", suffix + "." + std::to_string(::getpid()));
  }
  ~ProgramFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // The bytes of a file in the folder; empty when there is none.
  std::string read(const std::string& name) const { return fileBytes(path_ / name); }
  void write(const std::string& name, const std::string& bytes) const { writeBytes(path_ / name, bytes); }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvora::test
