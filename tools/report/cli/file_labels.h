#pragma once
#include <string>
#include <vector>

namespace kelvora::report {

// Names for the files of one report: the file name without ".csv", and for
// files whose names are the same, the shortest tail of their paths that tells
// them apart ("a/run", "b/run"), so that no two curves share a label.
std::vector<std::string> fileLabels(const std::vector<std::string>& paths);

}  // namespace kelvora::report
