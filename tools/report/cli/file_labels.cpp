#include "report/cli/file_labels.h"
#include "core/utf8_path.h"
#include "files/test_files.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace kelvora::report {
namespace {
namespace fs = std::filesystem;

// A part of a path in UTF-8, as the paths came; the root directory as "/" on every
// system (Windows' paths name it "\\", and their parts are wide).
std::string utf8Part(const fs::path& part) {
  if (part == part.root_directory()) return "/";
  return utf8FromPath(part);
}

// The parts of a path from its file name back to its root, the file name
// without a ".csv" ending.
std::vector<std::string> partsFromTheEnd(const std::string& path) {
  const fs::path p = pathFromUtf8(path).lexically_normal();
  std::vector<std::string> parts;
  for (const fs::path& part : p)
    if (!part.empty()) parts.push_back(utf8Part(part));
  std::reverse(parts.begin(), parts.end());
  if (!parts.empty()) parts[0] = sampleBaseName(parts[0]);
  return parts;
}

std::string tail(const std::vector<std::string>& parts, std::size_t depth) {
  std::string label;
  for (std::size_t i = std::min(depth, parts.size()); i-- > 0;) {
    if (!label.empty() && label.back() != '/') label += '/';
    label += parts[i];
  }
  return label;
}

}  // namespace

std::vector<std::string> fileLabels(const std::vector<std::string>& paths) {
  std::vector<std::vector<std::string>> parts;
  for (const std::string& path : paths) parts.push_back(partsFromTheEnd(path));
  std::vector<std::size_t> depth(paths.size(), 1);
  std::vector<std::string> labels(paths.size());
  // Lengthen the labels that are still shared until they differ or a path has
  // no more parts to give (the same file named twice keeps its label).
  for (bool changed = true; changed;) {
    changed = false;
    std::map<std::string, std::vector<std::size_t>> byLabel;
    for (std::size_t i = 0; i < paths.size(); ++i) byLabel[labels[i] = tail(parts[i], depth[i])].push_back(i);
    for (const auto& [label, users] : byLabel) {
      if (users.size() < 2) continue;
      for (std::size_t i : users)
        if (depth[i] < parts[i].size()) {
          ++depth[i];
          changed = true;
        }
    }
  }
  return labels;
}

}  // namespace kelvora::report
