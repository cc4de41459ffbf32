#include "results/line_reader.h"

#include <algorithm>
#include <cstring>

namespace kelvora {

LineReader::LineReader(std::istream& in, std::size_t maxLength)
    : in_(in), maxLength_(maxLength), buffer_(std::size_t{1} << 16) {}

bool LineReader::refill() {
  if (failed_ || !in_) return false;
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  pos_ = 0;
  end_ = static_cast<std::size_t>(in_.gcount());
  if (in_.bad()) failed_ = true;
  return end_ > 0;
}

bool LineReader::skipRestOfLine() {
  while (skipping_) {
    if (pos_ == end_ && !refill()) return false;
    const auto* lf = static_cast<const char*>(std::memchr(buffer_.data() + pos_, '\n', end_ - pos_));
    if (!lf) {
      pos_ = end_;
      continue;
    }
    pos_ = static_cast<std::size_t>(lf - buffer_.data()) + 1;
    skipping_ = false;
  }
  return true;
}

bool LineReader::next(Line& line) {
  pending_.clear();
  if (!skipRestOfLine()) return false;
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !refill()) {
      if (!any) return false;
      line = finish(pending_, false, false);
      return true;
    }
    any = true;
    const char* start = buffer_.data() + pos_;
    const std::size_t available = end_ - pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = lf ? static_cast<std::size_t>(lf - start) : available;
    const std::string_view text(start, length);
    // Room for the longest line and its CR.
    const std::size_t room = maxLength_ + 1 - pending_.size();
    if (text.size() > room) {
      // Too long: hand out its start now and leave the rest unread until the
      // next call, so that a file without line ends is refused after one line.
      pending_.append(text.substr(0, room));
      pos_ += room;
      skipping_ = true;
      line = finish(pending_, false, true);
      return true;
    }
    pos_ += length + (lf ? 1 : 0);
    if (lf && pending_.empty()) {
      // The common case: the whole line lies in the buffer and is seen in place.
      line = finish(text, true, false);
      return true;
    }
    pending_.append(text);
    if (lf) {
      line = finish(pending_, true, false);
      return true;
    }
  }
}

LineReader::Line LineReader::finish(std::string_view text, bool ended, bool overflow) {
  if (!overflow && !text.empty() && text.back() == '\r') text.remove_suffix(1);
  const bool tooLong = overflow || text.size() > maxLength_;
  return {text.substr(0, maxLength_), ++number_, ended, tooLong};
}

}  // namespace kelvora
