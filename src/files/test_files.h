#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvora {

// The names of a test's files in the program folder, made of its base name
// (the name the operator gave, with the _nnn counter the program adds when the
// name was taken), UTF-8:
//
//   <base>.csv      the sample file
//   <base>_IR.csv   its internal-resistance file, beside it
//   <base>_steps.csv   the steps a 試験プログラム ran, beside it
//   <base>_program.txt the program as it ran, beside it
inline constexpr std::string_view kSampleExtension = ".csv";
inline constexpr std::string_view kResistanceSuffix = "_IR";
inline constexpr std::string_view kStepsSuffix = "_steps";
inline constexpr std::string_view kProgramSuffix = "_program.txt";

// "<base>.csv".
std::string sampleFileName(std::string_view baseName);
// The sample file "<base>.csv" in `folder`.
std::filesystem::path sampleFilePath(const std::filesystem::path& folder, std::string_view baseName);
// The base name of a sample file's name: "cell_001.csv" gives "cell_001"; a
// name without ".csv" after something stays as it is.
std::string sampleBaseName(std::string_view fileName);

// True for the name of a sample file found in a folder: "*.csv" in any letter
// case, but not "*_IR.csv" or "*_steps.csv".
bool namesSampleFile(std::string_view fileName);

// "<base>_IR.csv" for the sample file "<base>.csv".
std::string resistanceFileName(std::string_view baseName);
// "<base>_program.txt" for the sample file "<base>.csv".
std::string programFileName(std::string_view baseName);

// "<base>_IR.csv" beside the sample file "<base>.csv" of a UTF-8 path, whose
// ".csv" may be in any letter case ("C:\data\run.CSV" gives "C:\data\run_IR.csv").
std::string resistancePathOf(std::string_view samplePath);

// "<base>_steps.csv" for the sample file "<base>.csv", and beside a sample file
// of a UTF-8 path as resistancePathOf.
std::string stepsFileName(std::string_view baseName);
std::string stepsPathOf(std::string_view samplePath);
// "<base>_program.txt" beside a sample file of a UTF-8 path, as resistancePathOf.
std::string programPathOf(std::string_view samplePath);

}  // namespace kelvora
