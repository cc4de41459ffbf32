#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/sample_file_name.h"
#include "files/sample_format.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"

namespace kelvora::results::test {

// A data line as Kelvora writes it, in UTF-8 (it is all ASCII).
inline std::string dataLine(const std::string& date, const std::string& clock, const std::string& elapsed,
                            const std::string& volts, const std::string& amps, const std::string& alarm = "0",
                            const std::string& endVolts = "10.000") {
  return date + ',' + clock + ',' + elapsed + ',' + volts + ',' + endVolts + ",CC,2.000," + amps + ",6.30,25.2,ON," +
         alarm;
}

// Writes sample files into a fresh folder of its own: the CP932 header, then
// the given lines, each ended by CR LF as the program writes them.
class SampleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kelvora::test::freshTestFolder("results");
  }

  // A file of the folder, named in UTF-8, and its path as the reader takes it (UTF-8).
  std::filesystem::path file(const std::string& name) const { return folder_ / pathFromUtf8(name); }
  std::string path(const std::string& name) const { return kelvora::test::utf8Of(file(name)); }

  // The raw bytes as they stand, for damaged and foreign files.
  std::string writeBytes(const std::string& name, const std::string& bytes) const {
    kelvora::test::writeBytes(file(name), bytes);
    return path(name);
  }

  std::string writeSampleFile(const std::string& name, std::vector<std::string> lines) const {
    lines.insert(lines.begin(), sampleHeader());
    return writeBytes(name, kelvora::test::cp932FileBytes(lines));
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace kelvora::results::test
