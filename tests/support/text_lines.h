#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/text_encoding.h"
#include "support/file_bytes.h"

namespace kelvora::test {

// The fields of one comma-separated line, empty ones included ("a,,b," has four).
inline std::vector<std::string> splitCommas(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The second of the day of a time column "hh:mm:ss".
inline int secondOfDay(const std::string& hhmmss) {
  return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 + std::stoi(hhmmss.substr(6, 2));
}

// The lines of a text ended by CR LF; a last line without its end counts too.
inline std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// The lines of a CP932 text file, decoded to UTF-8, as the program writes its
// CSV and settings files. A file that is not CP932 fails the test.
inline std::vector<std::string> cp932FileLines(const std::filesystem::path& path) {
  const auto text = cp932ToUtf8(fileBytes(path));
  EXPECT_TRUE(text.has_value()) << path << " is not CP932";
  return splitCrLf(text.value_or(""));
}

// The bytes of a CP932 text file holding these UTF-8 lines, each ended by CR LF.
inline std::string cp932FileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    const auto encoded = utf8ToCp932(line);
    EXPECT_TRUE(encoded.has_value()) << line << " has no CP932 form";
    bytes += encoded.value_or("") + "\r\n";
  }
  return bytes;
}

}  // namespace kelvora::test
