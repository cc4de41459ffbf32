#pragma once
#include <QString>
#include <string>

#include "support/scratch_folder.h"

namespace kelvora::test {

// The running test's scratch folder (freshTestFolder) as Qt paths.
class QtScratchFolder {
 public:
  explicit QtScratchFolder(const std::string& area = "platform", const std::string& suffix = "")
      : path_(QString::fromStdString(freshTestFolder(area, suffix).string())) {}
  const QString& path() const { return path_; }
  QString filePath(const QString& name) const { return path_ + '/' + name; }

 private:
  QString path_;
};

}  // namespace kelvora::test
