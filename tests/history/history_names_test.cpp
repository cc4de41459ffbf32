// The plain parts of the history: file hashes, cell names, where the database is.
#include <gtest/gtest.h>

#include <string>

#include "history/cell_name.h"
#include "history/history_config.h"
#include "history/sample_row.h"
#include "history/sha256.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace kelvora {
namespace {

TEST(Sha256, MatchesTheStandardsExamplesWhateverTheSizeOfThePieces) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(sha256Hex(two), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million 'a's, given in pieces that cross the 64-byte blocks unevenly.
  Sha256 hash;
  std::size_t given = 0;
  for (std::size_t piece = 1; given < 1'000'000; piece = piece % 97 + 1) {
    const std::size_t n = std::min(piece, 1'000'000 - given);
    hash.add(std::string(n, 'a'));
    given += n;
  }
  EXPECT_EQ(hash.finishHex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(FileDigest, CountsALastLineWithoutItsEnd) {
  const auto folder = test::freshTestFolder("history");
  test::writeBytes(folder / "a.csv", "h\r\n1\r\n2");
  const std::optional<FileDigest> digest = digestOf(folder / "a.csv");
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->lines, 3);
  EXPECT_EQ(digest->sha256, sha256Hex("h\r\n1\r\n2"));
  EXPECT_FALSE(digestOf(folder / "missing.csv"));
}

struct CellCase {
  const char* name;
  const char* file;
  const char* cell;
};

class CellNames : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellNames, LeaveOutTheFolderTheExtensionAndTheCounter) {
  EXPECT_EQ(cellNameOf(GetParam().file), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(, CellNames,
                         ::testing::Values(CellCase{"plain", "cell7.csv", "cell7"},
                                           CellCase{"counter", "cell7_002.csv", "cell7"},
                                           CellCase{"folder", "C:\\lab\\パック3_001.CSV", "パック3"},
                                           CellCase{"posix_folder", "/lab/x_999.csv", "x"},
                                           CellCase{"no_extension", "cell7_002", "cell7"},
                                           CellCase{"two_digits", "cell_12.csv", "cell_12"},
                                           CellCase{"four_digits", "lot_2026.csv", "lot_2026"},
                                           CellCase{"only_a_counter", "_001.csv", "_001"}),
                         test::RowName());

struct SettingsCase {
  const char* name;
  std::string text;
  std::string problem;  // part of the message; empty when the text is taken
};

class HistorySettingsText : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(HistorySettingsText, IsTakenOrRefusedWithItsReason) {
  const HistorySettingsReading r = parseHistorySettings(GetParam().text, "/bench");
  if (GetParam().problem.empty()) {
    EXPECT_TRUE(r.settings) << r.problem;
  } else {
    EXPECT_FALSE(r.settings);
    EXPECT_NE(r.problem.find(GetParam().problem), std::string::npos) << r.problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , HistorySettingsText,
    ::testing::Values(
        SettingsCase{"empty", "", ""}, SettingsCase{"comments", "# lab\n\nbench=Bench 3\r\n", ""},
        SettingsCase{"server", "engine=postgresql\nhost=db\nport=5433\ndatabase=lab\nuser=b3\nsslmode=require\n", ""},
        SettingsCase{"password", "engine=postgresql\nhost=db\ndatabase=lab\nuser=b3\npassword=x\n", "~/.pgpass"},
        SettingsCase{"no_user", "engine=postgresql\nhost=db\ndatabase=lab\n", "user がありません"},
        SettingsCase{"bad_port", "# lab\nport=70000\n", "2 行目: port は 1～65535"},
        SettingsCase{"bad_engine", "engine=mysql\n", "engine は sqlite か postgresql"},
        SettingsCase{"bad_sslmode", "sslmode=maybe\n", "sslmode は"},
        SettingsCase{"unknown_key", "colour=red\n", "「colour」"},
        SettingsCase{"no_equals", "host db\n", "= がありません"},
        SettingsCase{"control_character", "host=db\x01\n", "制御文字"}),
    test::RowName());

struct SecretCase {
  const char* name;
  std::string text;
  std::string said;    // the line and the key named
  std::string secret;  // never shown
  friend std::ostream& operator<<(std::ostream& os, const SecretCase& c) { return os << c.name; }
};

class HistorySettingsSecret : public ::testing::TestWithParam<SecretCase> {};

// A refused line is named by its number and its key, never by its text: a
// password written there must not reach the box.
TEST_P(HistorySettingsSecret, IsNeverShownInTheProblem) {
  const HistorySettingsReading r = parseHistorySettings(GetParam().text, "/bench");
  ASSERT_FALSE(r.settings);
  EXPECT_NE(r.problem.find(GetParam().said), std::string::npos) << r.problem;
  EXPECT_EQ(r.problem.find(GetParam().secret), std::string::npos) << r.problem;
}

INSTANTIATE_TEST_SUITE_P(
    , HistorySettingsSecret,
    ::testing::Values(SecretCase{"a_password_alone", "engine=postgresql\nS3cret!pw\n", "2 行目: =", "S3cret!pw"},
                      SecretCase{"a_password_after_a_space", "host=db\npassword S3cret!pw\n", "2 行目: =", "S3cret!pw"},
                      SecretCase{"a_value_with_control", "user=b3\npasswd=S3cret!pw\x01\n", "2 行目: passwd",
                                 "S3cret!pw"},
                      SecretCase{"an_unknown_key", "pwd=S3cret!pw\n", "1 行目: 「pwd」", "S3cret!pw"}),
    test::RowName());

TEST(HistorySettingsFile, NoFileMeansSqliteBesideTheSamples) {
  const auto folder = test::freshTestFolder("history");
  HistorySettingsReading r = readHistorySettings(folder);
  ASSERT_TRUE(r.settings);
  EXPECT_EQ(r.settings->target.engine, SqlEngine::Sqlite);
  EXPECT_EQ(r.settings->target.sqliteFile, folder / kHistoryDatabaseName);
  EXPECT_EQ(r.settings->bench, "");

  test::writeBytes(folder / kHistorySettingsName, "file=lab/history.sqlite\nbench=B2\n");
  r = readHistorySettings(folder);
  ASSERT_TRUE(r.settings) << r.problem;
  EXPECT_EQ(r.settings->target.sqliteFile, folder / "lab/history.sqlite");
  EXPECT_EQ(r.settings->bench, "B2");

  test::writeBytes(folder / kHistorySettingsName, "password=secret\n");
  r = readHistorySettings(folder);
  EXPECT_FALSE(r.settings);
  EXPECT_EQ(r.problem.rfind(std::string(kHistorySettingsName) + " 1 行目", 0), 0u) << r.problem;
}

struct ArgumentCase {
  const char* name;
  const char* argument;
  const char* target;  // targetText, or the start of the problem
};

class DatabaseArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(DatabaseArguments, NameAnSqliteFileOrAServer) {
  const HistorySettingsReading r = databaseArgument(GetParam().argument);
  EXPECT_EQ(r.settings ? targetText(r.settings->target) : r.problem.substr(0, std::string(GetParam().target).size()),
            GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    , DatabaseArguments,
    ::testing::Values(
        ArgumentCase{"sqlite", "lab.sqlite", "SQLite lab.sqlite"},
        ArgumentCase{"server", "postgresql://b3@db.lab:5433/kelvora", "PostgreSQL b3@db.lab:5433/kelvora"},
        ArgumentCase{"default_port", "postgresql://b3@db/kelvora?sslmode=verify-full", "PostgreSQL b3@db:5432/kelvora"},
        ArgumentCase{"password", "postgresql://b3:secret@db/kelvora", "password は書けません"},
        ArgumentCase{"no_user", "postgresql://db/kelvora", "--db postgresql://USER@HOST"},
        ArgumentCase{"no_database", "postgresql://b3@db", "--db postgresql://USER@HOST"},
        ArgumentCase{"bad_port", "postgresql://b3@db:0/kelvora", "--db のポート"},
        ArgumentCase{"settings_file_in_capitals", "missing/KELVORA-HISTORY.TXT", "KELVORA-HISTORY.TXT が読めません"},
        ArgumentCase{"other_query", "postgresql://b3@db/kelvora?password=x", "--db の ? の後"}),
    test::RowName());

}  // namespace
}  // namespace kelvora
