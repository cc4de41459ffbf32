#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kelvora::test {

// Names table-driven cases by their row's short `name`, so that a case reads as
// Suite/Test/ShortName rather than by its index or by its values. A name written
// as words becomes one word: "write-protected file" -> "WriteProtectedFile".
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    std::string out;
    bool wordStart = true;
    for (const char c : std::string(info.param.name)) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
        wordStart = true;
        continue;
      }
      out += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      wordStart = false;
    }
    return out;
  }
};

}  // namespace kelvora::test
