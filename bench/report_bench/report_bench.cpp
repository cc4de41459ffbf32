// Writes a sample file of one million lines, summarises it the way
// kelvora-report does and prints one line: the time of the summary and the
// peak memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/numbers.h"
#include "files/text_encoding.h"
#include "report/core/run_report.h"
#include "report/core/sample_line.h"

namespace {

using kelvora::formatNumber;
using kelvora::Pattern;

constexpr std::int64_t kLines = 1'000'000;

std::string two(std::int64_t v) { return formatNumber(v, Pattern::Digits2); }

// One line a second from 2024/05/01 00:00:00, 2 A constant current, the voltage
// falling from 12.6 V; the days run over midnight eleven times.
void writeFile(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << *kelvora::utf8ToCp932(kelvora::report::sampleHeader()) << "\r\n";
  std::string line;
  for (std::int64_t s = 0; s < kLines; ++s) {
    const double volts = 12.6 - 2.6 * static_cast<double>(s) / kLines;
    line = "2024/05/" + two(1 + s / 86400) + ',' + two(s / 3600 % 24) + ':' + two(s / 60 % 60) + ':' + two(s % 60) +
           ',' + (s == 0 ? std::string("0") : formatNumber(s / 3600, Pattern::Whole) + ':' + two(s / 60 % 60) + ':' + two(s % 60)) +
           ',' + formatNumber(volts, Pattern::Fixed3) + ",10.000,CC,2.000,2.000," +
           formatNumber(volts / 2, Pattern::Fixed2) + ',' + formatNumber(volts * 2, Pattern::Fixed1) + ",ON,0\r\n";
    out << line;
  }
}

}  // namespace

int main() {
  const auto path = std::filesystem::temp_directory_path() / "kelvora_report_bench.csv";
  writeFile(path);
  const auto bytes = static_cast<double>(std::filesystem::file_size(path));

  std::ostringstream out;
  std::ostringstream err;
  kelvora::report::CommandLine commandLine;
  commandLine.options.files = {path.string()};
  const auto start = std::chrono::steady_clock::now();
  const int status = kelvora::report::runReport(commandLine, out, err, nullptr);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::filesystem::remove(path);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB on Linux
  std::cout << "report_bench: " << formatNumber(kLines, Pattern::Whole) << " lines ("
            << formatNumber(bytes / 1e6, Pattern::Fixed1) << " MB), summary " << formatNumber(seconds.count(), Pattern::Fixed3)
            << " s, peak memory " << formatNumber(peakMb, Pattern::Fixed1) << " MB (targets 2 s, 100 MB)"
            << (status == 0 && err.str().empty() ? "" : ", FAILED: " + err.str()) << '\n';
  return status;
}
