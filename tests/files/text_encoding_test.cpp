#include "files/text_encoding.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(TextEncoding, JapaneseHeaderAndOhmSignRoundTripThroughCp932) {
  const std::string utf8 = "日付,時間,Loadフラグ,Ω";
  const auto cp932 = utf8ToCp932(utf8);
  ASSERT_TRUE(cp932.has_value());
  // 日 is 0x93FA, Ω is 0x83B6 in CP932.
  EXPECT_EQ(cp932->substr(0, 2), "\x93\xFA");
  EXPECT_EQ(cp932->substr(cp932->size() - 2), "\x83\xB6");
  EXPECT_EQ(cp932ToUtf8(*cp932), utf8);
}

TEST(TextEncoding, AsciiIsUnchangedAndBadBytesAreRefused) {
  EXPECT_EQ(utf8ToCp932("run_001,12.345\r\n"), "run_001,12.345\r\n");
  EXPECT_EQ(utf8ToCp932(""), "");
  EXPECT_FALSE(utf8ToCp932("\xFF\xFE").has_value());
  EXPECT_FALSE(utf8ToCp932("😀").has_value());  // no CP932 code for it
  EXPECT_FALSE(cp932ToUtf8("\x81").has_value());  // a lead byte alone
}

}  // namespace
}  // namespace kelvora
