#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace kelvora {

// Writes what is wrong with a file to the error stream as "FILE:LINE: text".
// Only the first few line problems of a file are written; the rest are counted
// and summed up by finish(), so a foreign file of a million lines gives a screen
// of messages, not a million.
class ProblemLog {
 public:
  ProblemLog(std::ostream& err, std::string file, std::size_t shownLimit = 20);

  void line(std::uint64_t number, std::string_view text);
  // A line problem that ends the reading of the file: written however many came before.
  void lastLine(std::uint64_t number, std::string_view text);
  void file(std::string_view text);
  // Writes how many line problems were not shown, if any.
  void finish();

 private:
  std::ostream& err_;
  std::string file_;
  std::size_t shownLimit_;
  std::uint64_t lineProblems_ = 0;
};

}  // namespace kelvora
