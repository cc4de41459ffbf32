#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/text_encoding.h"
#include "files/sample_format.h"
#include "support/test_folder.h"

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

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // The raw bytes as they stand, for damaged and foreign files.
  std::string writeBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }

  std::string writeSampleFile(const std::string& name, const std::vector<std::string>& lines) const {
    std::string bytes = *utf8ToCp932(sampleHeader()) + "\r\n";
    for (const std::string& line : lines) bytes += *utf8ToCp932(line) + "\r\n";
    return writeBytes(name, bytes);
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace kelvora::results::test
