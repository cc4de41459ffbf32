#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "history/history_store.h"
#include "history/history_test.h"
#include "history/sample_row.h"
#include "history/sql_connection.h"

namespace kelvora {

// The history's writes, queued and done on a thread of its own, so that no
// database ever holds up the bench: the caller only queues. A write that fails
// (a server gone, a locked or full file) stays queued and is tried again every
// `retryEvery`, at the next write queued, or at retryNow; the failure is reported once, and once more
// when the writes go through again. The sample files stay the record: what
// never reaches the database can be imported from them later.
class HistoryWriter {
 public:
  using Connect = std::function<std::unique_ptr<SqlConnection>()>;
  // Called on the writer's thread.
  using Report = std::function<void(const std::string&)>;
  // Runs on the writer's thread with the store, or with nullptr while the
  // database cannot be reached.
  using Read = std::function<void(HistoryStore*)>;

  HistoryWriter(Connect connect, Report report, std::chrono::milliseconds retryEvery = std::chrono::seconds(10));
  // Tries once more what is still queued, then stops.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // Queues a test's row; with `fromFile`, its figures, hash and line count are
  // taken from its sample file first (a test that ended). A row of the same
  // bench and file still waiting is replaced by the newer one. `handed`: an
  // ended test's results line as the program handed it (completeFromFile).
  void save(TestRow row, bool fromFile, std::optional<HandedResult> handed = std::nullopt);
  // Queues a read behind the writes queued before it.
  void read(Read job);
  void retryNow();
  // Waits until nothing is queued or in hand, at most `limit`; true when so.
  bool waitIdle(std::chrono::milliseconds limit);
  std::size_t queued() const;

 private:
  struct Item {
    std::optional<TestRow> row;
    bool fromFile = false;
    Read read;
    std::optional<HandedResult> handed;
  };

  void loop();
  // Takes every queued read out and runs it with no store; `lock` is held on
  // entry and on return, not while the reads run.
  void answerReadsWithoutStore(std::unique_lock<std::mutex>& lock);
  bool process(Item& item);
  std::optional<std::string> reachable();
  void failed(const std::string& problem);

  Connect connect_;
  Report report_;
  std::chrono::milliseconds retryEvery_;
  std::unique_ptr<SqlConnection> connection_;  // the writer thread's own
  std::unique_ptr<HistoryStore> store_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Item> queue_;
  bool inHand_ = false;  // the front item is being worked on
  bool outage_ = false;
  bool kick_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kelvora
