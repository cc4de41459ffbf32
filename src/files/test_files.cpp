#include "files/test_files.h"

#include <algorithm>

#include "core/utf8_path.h"

namespace kelvora {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  return std::equal(text.begin(), text.end(), suffix.begin(), [](char a, char b) { return lower(a) == lower(b); });
}

}  // namespace

std::string sampleFileName(std::string_view baseName) { return std::string(baseName).append(kSampleExtension); }

std::filesystem::path sampleFilePath(const std::filesystem::path& folder, std::string_view baseName) {
  return folder / pathFromUtf8(sampleFileName(baseName));
}

std::string sampleBaseName(std::string_view fileName) {
  if (fileName.size() > kSampleExtension.size() && fileName.ends_with(kSampleExtension))
    fileName.remove_suffix(kSampleExtension.size());
  return std::string(fileName);
}

bool namesSampleFile(std::string_view fileName) {
  static const std::string resistance = resistanceFileName("");
  static const std::string steps = stepsFileName("");
  return fileName.size() > kSampleExtension.size() && endsWithNoCase(fileName, kSampleExtension) &&
         !endsWithNoCase(fileName, resistance) && !endsWithNoCase(fileName, steps);
}

std::string resistanceFileName(std::string_view baseName) {
  return std::string(baseName).append(kResistanceSuffix).append(kSampleExtension);
}

namespace {

std::string baseOfPath(std::string_view samplePath) {
  if (endsWithNoCase(samplePath, kSampleExtension)) samplePath.remove_suffix(kSampleExtension.size());
  return std::string(samplePath);
}

}  // namespace

std::string resistancePathOf(std::string_view samplePath) { return resistanceFileName(baseOfPath(samplePath)); }

std::string stepsFileName(std::string_view baseName) {
  return std::string(baseName).append(kStepsSuffix).append(kSampleExtension);
}

std::string stepsPathOf(std::string_view samplePath) { return stepsFileName(baseOfPath(samplePath)); }

std::string programFileName(std::string_view baseName) { return std::string(baseName).append(kProgramSuffix); }

std::string programPathOf(std::string_view samplePath) { return programFileName(baseOfPath(samplePath)); }

}  // namespace kelvora
