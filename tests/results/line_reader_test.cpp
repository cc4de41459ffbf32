#include "results/line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kelvora {
namespace {

struct Seen {
  std::string text;
  std::uint64_t number;
  bool ended;
  bool tooLong;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> readAll(const std::string& bytes, std::size_t maxLength) {
  std::istringstream in(bytes);
  LineReader reader(in, maxLength);
  std::vector<Seen> lines;
  LineReader::Line line;
  while (reader.next(line)) lines.push_back({std::string(line.text), line.number, line.ended, line.tooLong});
  EXPECT_FALSE(reader.failed());
  return lines;
}

TEST(LineReader, DropsTheCrOfCrLfAndFlagsALastLineWithoutLf) {
  EXPECT_EQ(readAll("a\r\nb\n\r\nc\r", 10), (std::vector<Seen>{
                                                {"a", 1, true, false},
                                                {"b", 2, true, false},
                                                {"", 3, true, false},
                                                {"c", 4, false, false},
                                            }));
  EXPECT_TRUE(readAll("", 10).empty());
}

TEST(LineReader, ALineLongerThanTheLimitIsCutAndTheNextLineFollows) {
  const std::string huge(300000, 'x');  // several read buffers
  EXPECT_EQ(readAll(huge + "\r\nok\r\n" + huge, 100), (std::vector<Seen>{
                                                          {std::string(100, 'x'), 1, false, true},
                                                          {"ok", 2, true, false},
                                                          {std::string(100, 'x'), 3, false, true},
                                                      }));
  // The limit holds the text; the CR of CR LF does not count against it.
  EXPECT_EQ(readAll(std::string(100, 'y') + "\r\n" + std::string(101, 'z') + "\r\n", 100),
            (std::vector<Seen>{{std::string(100, 'y'), 1, true, false}, {std::string(100, 'z'), 2, false, true}}));
}

TEST(LineReader, LinesAcrossTheReadBufferComeWhole) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; bytes.size() < 300000; ++i) {
    expected.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.'));
    bytes += expected.back() + "\r\n";
  }
  const std::vector<Seen> lines = readAll(bytes, 200);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], (Seen{expected[i], i + 1, true, false}));
    if (HasFailure()) break;
  }
}

// An endless stream of zero bytes, as /dev/zero gives, counting what it hands out.
class EndlessZeros : public std::streambuf {
 public:
  std::size_t handedOut = 0;

 protected:
  int_type underflow() override {
    chunk_.assign(4096, '\0');
    handedOut += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type('\0');
  }

 private:
  std::string chunk_;
};

TEST(LineReader, AStreamWithoutLineEndsGivesOneTooLongLineAfterAFewReads) {
  EndlessZeros zeros;
  std::istream in(&zeros);
  LineReader reader(in, 1024);
  LineReader::Line line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_TRUE(line.tooLong);
  EXPECT_EQ(line.number, 1u);
  EXPECT_LE(zeros.handedOut, std::size_t{1} << 17);
}

}  // namespace
}  // namespace kelvora
