// A full disk under the SQLite history: the write waits and is told once, and
// goes in once there is room again.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "history/history_store.h"
#include "history/history_writer.h"
#include "support/file_size_limit.h"
#include "support/history_engine_rig.h"
#include "support/poll_until.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {

using namespace std::chrono_literals;

TEST(HistoryFullDisk, AWriteThatFindsNoRoomWaitsAndIsToldOnce) {
#ifdef _WIN32
  GTEST_SKIP() << kNoFileSizeLimit;
#else
  if (auto reason = engineUnavailable(SqlEngine::Sqlite)) GTEST_SKIP() << *reason;
  const auto folder = freshTestFolder("history");
  const auto rig = makeEngineRig(SqlEngine::Sqlite, folder);
  std::mutex m;
  std::vector<std::string> told;
  HistoryWriter writer([&] { return rig->connect(); },
                       [&](const std::string& text) {
                         std::lock_guard lock(m);
                         told.push_back(text);
                       },
                       std::chrono::hours(1));
  TestRow row;
  row.bench = "bench-1";
  row.cell = "cell1";
  row.started = "2026-05-01 09:00:00";
  row.filePath = "/lab/cell1.csv";
  writer.save(row, false);
  ASSERT_TRUE(writer.waitIdle(30s));

  const auto toldCount = [&] {
    std::lock_guard lock(m);
    return told.size();
  };
  {
    // No file of this process may grow: the database and its journal find no room.
    const FileSizeLimit full(std::filesystem::file_size(folder / "kelvora-history.sqlite"));
    for (int n = 0; n < 200; ++n) {
      row.filePath = "/lab/cell1_" + std::to_string(n) + ".csv";
      row.grade = std::string(200, 'x');
      writer.save(row, false);  // each one tries the database again
    }
    ASSERT_TRUE(pollUntil(30'000, [&] { return toldCount() > 0; }));
    EXPECT_GT(writer.queued(), 0u);
  }
  writer.retryNow();
  ASSERT_TRUE(writer.waitIdle(30s));
  {
    std::lock_guard lock(m);
    ASSERT_EQ(told.size(), 2u) << "the outage once, and its end";
    EXPECT_NE(told.front().find("試験は続きます"), std::string::npos) << told.front();
  }
  auto db = rig->connect();
  HistoryStore store(*db);
  ASSERT_EQ(store.prepare(), std::nullopt);
  EXPECT_EQ(store.cellTests("cell1").tests.size(), 201u);
#endif
}

}  // namespace
}  // namespace kelvora::test
