// Every drawing goes to a temporary file beside its name and takes the name
// only when it is whole: a full disk or a folder that takes no file leaves the
// old file as it was, nothing of a new one, and a message with the cause.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "certificate.h"
#include "drawn_files.h"
#include "plot_chart.h"
#include "support/case_names.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

namespace kelvora::report::test {
namespace {
namespace fs = std::filesystem;

using Writer = std::function<bool(const std::vector<DrawnFile>&, const std::string&, std::string&)>;

bool pdf(const std::vector<DrawnFile>& f, const std::string& p, std::string& e) { return writeCertificate(f, p, e); }
bool png(const std::vector<DrawnFile>& f, const std::string& p, std::string& e) {
  return writePlot(f, p, PlotFormat::Png, e);
}
bool svg(const std::vector<DrawnFile>& f, const std::string& p, std::string& e) {
  return writePlot(f, p, PlotFormat::Svg, e);
}

enum class Blockage { FullDisk, ReadOnlyFolder };

struct OutputCase {
  const char* name;
  const char* extension;
  Writer write;
  Blockage blockage;
  friend std::ostream& operator<<(std::ostream& os, const OutputCase& c) { return os << c.name; }
};

class OutputFile : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputFile, AFailedWriteLeavesTheOldFileWholeAndNamesTheCause) {
#ifdef _WIN32
  GTEST_SKIP() << kelvora::test::kNoFileSizeLimit;
#else
  const OutputCase& c = GetParam();
  const kelvora::test::ChildScratchFolder folder("report");
  const fs::path old = folder.path() / (std::string("old.") + c.extension);
  const fs::path fresh = folder.path() / (std::string("new.") + c.extension);
  const std::string oldBytes = "the drawing of an earlier report";
  kelvora::test::writeBytes(old, oldBytes);
  const std::vector<DrawnFile> files = {discharge("cell1", 2.0, 2.0)};

  const auto scenario = [&] {
    int cause = EFBIG;  // what a write beyond the size limit fails with; a real full disk says ENOSPC
    std::optional<kelvora::test::FileSizeLimit> full;
    if (c.blockage == Blockage::FullDisk) {
      full.emplace(oldBytes.size());
    } else {
      // Root writes anywhere: the child becomes an ordinary user of the folder first.
      ASSERT_TRUE(kelvora::test::becomeUnprivilegedOwnerOf(folder.path()));
      fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      cause = EACCES;
    }
    for (const fs::path& target : {old, fresh}) {
      std::string error;
      EXPECT_FALSE(c.write(files, target.string(), error)) << target;
      EXPECT_EQ(error, std::string("cannot be written: ") + std::strerror(cause));
    }
    full.reset();
    EXPECT_EQ(kelvora::test::fileBytes(old), oldBytes);
    EXPECT_EQ(kelvora::test::fileNamesIn(folder.path()), std::vector<std::string>{old.filename().string()});
  };
  EXPECT_TRUE(kelvora::test::passesInChild(scenario));
  fs::permissions(folder.path(), fs::perms::owner_all, fs::perm_options::add);

  // Once the disk takes it, the new drawing replaces the old file whole.
  std::string error;
  ASSERT_TRUE(c.write(files, old.string(), error)) << error;
  EXPECT_GT(kelvora::test::fileBytes(old).size(), oldBytes.size());
  EXPECT_EQ(kelvora::test::fileNamesIn(folder.path()), std::vector<std::string>{old.filename().string()});
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFile,
    ::testing::Values(OutputCase{"pdf on a full disk", "pdf", pdf, Blockage::FullDisk},
                      OutputCase{"png on a full disk", "png", png, Blockage::FullDisk},
                      OutputCase{"svg on a full disk", "svg", svg, Blockage::FullDisk},
                      OutputCase{"pdf into a read-only folder", "pdf", pdf, Blockage::ReadOnlyFolder},
                      OutputCase{"png into a read-only folder", "png", png, Blockage::ReadOnlyFolder},
                      OutputCase{"svg into a read-only folder", "svg", svg, Blockage::ReadOnlyFolder}),
    kelvora::test::RowName());

}  // namespace
}  // namespace kelvora::report::test
