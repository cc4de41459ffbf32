#include "history/history_writer.h"

#include <sstream>

#include "core/utf8_path.h"
#include "history/sample_row.h"
#include "history/stored_path.h"

namespace kelvora {

HistoryWriter::HistoryWriter(Connect connect, Report report, std::chrono::milliseconds retryEvery)
    : connect_(std::move(connect)), report_(std::move(report)), retryEvery_(retryEvery), thread_([this] { loop(); }) {}

HistoryWriter::~HistoryWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HistoryWriter::save(TestRow row, bool fromFile, std::optional<HandedResult> handed) {
  {
    std::lock_guard lock(mutex_);
    const std::size_t first = inHand_ ? 1 : 0;
    bool merged = false;
    for (std::size_t i = first; i < queue_.size() && !merged; ++i) {
      Item& waiting = queue_[i];
      if (!waiting.row || !waiting.row->sameTest(row)) continue;
      waiting.fromFile = fromFile;
      waiting.row = std::move(row);
      waiting.handed = std::move(handed);
      merged = true;
    }
    if (!merged) queue_.push_back(Item{std::move(row), fromFile, nullptr, std::move(handed)});
    // New work tries a database that was away again at once.
    kick_ = true;
  }
  wake_.notify_all();
}

void HistoryWriter::read(Read job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Item{std::nullopt, false, std::move(job), std::nullopt});
  }
  wake_.notify_all();
}

void HistoryWriter::retryNow() {
  {
    std::lock_guard lock(mutex_);
    kick_ = true;
  }
  wake_.notify_all();
}

bool HistoryWriter::waitIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return queue_.empty() && !inHand_; });
}

std::size_t HistoryWriter::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void HistoryWriter::loop() {
  std::unique_lock lock(mutex_);
  const auto hasRead = [this] {
    for (const Item& item : queue_)
      if (item.read) return true;
    return false;
  };
  const auto ready = [&] { return stop_ || kick_ || (outage_ ? hasRead() : !queue_.empty()); };
  bool lastTry = false;
  for (;;) {
    if (outage_) {
      if (!wake_.wait_for(lock, retryEvery_, ready)) kick_ = true;
    } else {
      wake_.wait(lock, ready);
    }
    if (stop_) {
      if (lastTry || queue_.empty()) break;
      lastTry = true;  // one more try of everything queued, then the end
    } else if (outage_ && !kick_) {
      // While the database is away a read is answered at once, with no
      // store; the writes wait for the next try.
      answerReadsWithoutStore(lock);
      continue;
    }
    kick_ = false;
    bool progressed = true;
    while (!queue_.empty() && progressed) {
      inHand_ = true;
      Item item = queue_.front();
      lock.unlock();
      progressed = process(item);
      lock.lock();
      inHand_ = false;
      // Nothing merges into the item in hand, so the front is still the one tried.
      if (progressed) {
        queue_.pop_front();
      } else {
        queue_.front() = std::move(item);
      }
    }
    if (!progressed) answerReadsWithoutStore(lock);
    idle_.notify_all();
  }
  lock.unlock();
  store_.reset();
  connection_.reset();
  idle_.notify_all();
}

void HistoryWriter::answerReadsWithoutStore(std::unique_lock<std::mutex>& lock) {
  std::vector<Read> reads;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->read) {
      reads.push_back(std::move(it->read));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  lock.unlock();
  for (Read& job : reads) job(nullptr);
  lock.lock();
  idle_.notify_all();
}

std::optional<std::string> HistoryWriter::reachable() {
  if (connection_ && connection_->isOpen()) return std::nullopt;
  if (!connection_) {
    connection_ = connect_();
    store_ = std::make_unique<HistoryStore>(*connection_);
  }
  if (auto problem = store_->prepare()) {
    connection_->close();
    return problem;
  }
  return std::nullopt;
}

bool HistoryWriter::process(Item& item) {
  if (auto problem = reachable()) {
    failed(*problem);
    return false;
  }
  if (item.read) {
    item.read(store_.get());
    return true;
  }
  if (item.fromFile) {
    // Once: a write that has to wait keeps the completed row, not the file's
    // reading. A file that no longer reads still leaves its test in the
    // history, with what the program knew of it.
    TestRow& row = *item.row;
    const std::string text = fileText(row);
    const std::filesystem::path file = pathFromUtf8(text);
    std::ostringstream why;
    const std::optional<FileDigest> digest = digestOf(file);
    if (!digest || !completeFromFile(row, *digest, why, item.handed)) row.state = TestState::Complete;
    item.fromFile = false;
  }
  if (auto problem = store_->save(*item.row)) {
    // The next try opens a new connection: a server that went away has left this one dead.
    connection_->close();
    failed(*problem);
    return false;
  }
  bool back = false;
  {
    std::lock_guard lock(mutex_);
    back = outage_;
    outage_ = false;
  }
  if (back && report_) report_("履歴データベースへの書き込みを再開しました。");
  return true;
}

void HistoryWriter::failed(const std::string& problem) {
  {
    std::lock_guard lock(mutex_);
    if (outage_) return;
    outage_ = true;
  }
  if (report_) report_(problem + "（履歴は後で書き込みます。試験は続きます）");
}

}  // namespace kelvora
