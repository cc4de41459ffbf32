// Writes sample files of one million lines and of a 100-hour test, then prints
// one line: the time kelvora-report takes to summarise the million lines, to
// build their curve envelope as well, to add a million points to an envelope
// alone, and to write the certificate of the 100-hour file, with the peak memory
// of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "certificate.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "files/sample_format.h"
#include "files/text_encoding.h"
#include "plot_chart.h"
#include "report/cli/run_report.h"
#include "results/curve_envelope.h"
#include "results/sample_file.h"

namespace {

namespace fs = std::filesystem;
using kelvora::formatNumber;
using kelvora::Pattern;
using kelvora::twoDigits;

constexpr std::int64_t kLines = 1'000'000;
constexpr std::int64_t kHundredHours = 100 * 3600;

// One line a second from 2024/05/01 00:00:00, 2 A constant current, the voltage
// falling from 12.6 V to 10 V; the days run over midnight.
void writeFile(const fs::path& path, std::int64_t lines) {
  std::ofstream out(path, std::ios::binary);
  out << *kelvora::utf8ToCp932(kelvora::sampleHeader()) << "\r\n";
  std::string line;
  for (std::int64_t s = 0; s < lines; ++s) {
    const double volts = 12.6 - 2.6 * static_cast<double>(s) / static_cast<double>(lines);
    line = "2024/05/" + twoDigits(1 + s / 86400) + ',' + twoDigits(s / 3600 % 24) + ':' + twoDigits(s / 60 % 60) + ':' +
           twoDigits(s % 60) + ',' + (s == 0 ? std::string("0") : kelvora::durationText(s)) + ',' +
           formatNumber(volts, Pattern::Fixed3) + ",10.000,CC,2.000,2.000," + formatNumber(volts / 2, Pattern::Fixed2) +
           ',' + formatNumber(volts * 2, Pattern::Fixed1) + ",ON,0\r\n";
    out << line;
  }
}

template <typename Work>
double secondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string s3(double seconds) { return formatNumber(seconds, Pattern::Fixed3) + " s"; }

}  // namespace

int main() {
  using namespace kelvora::report;
  const fs::path folder = fs::temp_directory_path() / ("kelvora_report_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path million = folder / "million.csv";
  const fs::path hundredHours = folder / "hundred_hours.csv";
  writeFile(million, kLines);
  writeFile(hundredHours, kHundredHours);
  const auto bytes = static_cast<double>(fs::file_size(million));

  std::ostringstream out;
  std::ostringstream err;
  int status = 0;
  const Drawers drawers{writePlot, writeCertificate};
  const auto run = [&](std::vector<std::string> args) {
    status |= runReport(parseCommandLine(args), out, err, drawers);
  };
  const double summary = secondsOf([&] { run({million.string()}); });
  double withEnvelope = 0;
  withEnvelope = secondsOf([&] {
    std::ostringstream problems;
    if (!kelvora::readSampleFile(million.string(), true, problems).summary) status = 1;
  });
  const double envelopeAlone = secondsOf([] {
    kelvora::CurveEnvelope envelope;
    for (std::int64_t i = 0; i < kLines; ++i)
      envelope.add({static_cast<double>(i), 12.6 - static_cast<double>(i) * 1e-6, 2.0});
    if (envelope.samples() != static_cast<std::uint64_t>(kLines)) std::abort();
  });
  const fs::path pdf = folder / "certificate.pdf";
  const double certificate = secondsOf([&] { run({hundredHours.string(), "--pdf", pdf.string()}); });
  const bool pdfWritten = fs::exists(pdf) && fs::file_size(pdf) > 0;
  fs::remove_all(folder);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB on Linux
  const bool ok = status == 0 && err.str().empty() && pdfWritten;
  std::cout << "report_bench: " << formatNumber(kLines, Pattern::Whole) << " lines ("
            << formatNumber(bytes / 1e6, Pattern::Fixed1) << " MB): summary " << s3(summary)
            << ", with the curve envelope " << s3(withEnvelope) << ", envelope alone " << s3(envelopeAlone)
            << "; certificate of a 100 h file " << s3(certificate) << "; peak memory "
            << formatNumber(peakMb, Pattern::Fixed1) << " MB (targets: summary 2 s, certificate 2 s, memory 100 MB)"
            << (ok ? "" : ", FAILED: " + err.str()) << '\n';
  return ok ? 0 : 1;
}
