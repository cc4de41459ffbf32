#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Splits a byte stream into lines ended by LF, dropping a CR before it, while
// holding at most one line: a line longer than the limit is handed out as soon as
// the limit is passed, flagged, and the rest of it is skipped by the next call,
// so a file without line ends costs no more memory than a short line and a
// reader that stops at a bad first line reads no further.
class LineReader {
 public:
  struct Line {
    std::string_view text;     // valid until the next call of next()
    std::uint64_t number = 0;  // 1 for the first line
    bool ended = false;        // false for a last line that stops without LF, and for a
                               // line handed out too long, whose end is not read yet
    bool tooLong = false;      // text holds only the first maxLength bytes
  };

  explicit LineReader(std::istream& in, std::size_t maxLength = 4096);

  // The next line; false once the stream is used up or a read failed.
  bool next(Line& line);
  // True when the stream reported a read error rather than its end.
  bool failed() const { return failed_; }

 private:
  bool refill();
  // Skips what is left of a line handed out too long; false at the stream's end.
  bool skipRestOfLine();
  Line finish(std::string_view text, bool ended, bool overflow);

  std::istream& in_;
  std::size_t maxLength_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::string pending_;  // a line that crosses the end of the buffer
  std::uint64_t number_ = 0;
  bool skipping_ = false;
  bool failed_ = false;
};

}  // namespace kelvora
