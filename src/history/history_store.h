#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_test.h"
#include "history/sql_connection.h"

namespace kelvora {

// The tests of one cell, oldest first, and the rows of that cell that could
// not be read (named by bench and file, with what is wrong).
struct CellTests {
  std::vector<TestRow> tests;
  std::vector<std::string> damaged;
  std::string problem;  // not empty when the query itself failed
};

// An earlier test of a cell, and whether it ran with the settings of the test
// it is shown beside: one of another mode, setpoint or end voltage is a test of
// another kind under the same name, shown with its own settings.
struct EarlierTest {
  TestRow row;
  bool sameSettings = true;
};

// The earlier tests of a test's cell, oldest first, and the cell's rows that
// could not be read.
struct EarlierTests {
  std::vector<EarlierTest> tests;
  std::vector<std::string> damaged;
  std::string problem;  // not empty when the query itself failed
};

// The history's rows over one connection: the same statements on both engines.
class HistoryStore {
 public:
  explicit HistoryStore(SqlConnection& db) : db_(db) {}

  // Opens the connection and makes the schema ready; the problem, or nothing.
  std::optional<std::string> prepare();
  // Writes a test's row: a new one, or the one of the same bench, file and
  // first line replaced (a test completed, a test taken up again).
  std::optional<std::string> save(const TestRow& row);
  // Several rows in one transaction: all or none.
  std::optional<std::string> saveAll(const std::vector<TestRow>& rows);
  // The hashes of every completed test; nothing when they cannot be read.
  std::optional<std::set<std::string>> knownHashes();
  // The row of a bench's test in a sample file, if there is one and it reads.
  std::optional<TestRow> find(std::string_view bench, std::string_view filePath, std::string_view firstLine,
                              std::string_view pathBytes = {});
  CellTests cellTests(std::string_view cell);
  // The earlier tests of `test`'s cell, as the graph window and the report show
  // them beside it: the cell's complete tests that started before it, the test
  // itself left out (its key, on any bench where `test` names none, or its
  // file's hash where `test` has one).
  EarlierTests earlierTests(const TestRow& test);
  // Gives every test of `from` the cell name `to`; the count renamed, or nothing on a failure.
  std::optional<std::int64_t> renameCell(std::string_view from, std::string_view to);

 private:
  SqlConnection& db_;
};

}  // namespace kelvora
