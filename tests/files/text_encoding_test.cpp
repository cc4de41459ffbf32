#include "files/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
  EXPECT_FALSE(utf8ToCp932("😀").has_value());     // no CP932 code for it
  EXPECT_FALSE(cp932ToUtf8("\x81").has_value());  // a lead byte alone
}

struct Cp932Case {
  const char* utf8;
  std::optional<std::string> cp932;  // nothing: refused
};

// Both builds take the same characters and write the same bytes: the C library's
// iconv on Linux and code page 932 on Windows agree on every row.
TEST(TextEncoding, BothBuildsTakeTheSameCharactersAndWriteTheSameBytes) {
  const Cp932Case cases[] = {
      {"～", "\x81\x60"},
      {"―", "\x81\x5C"},
      {"①", "\x87\x40"},
      {"ⅰ", "\xFA\x40"},
      {"纊", "\xFA\x5C"},
      {"≒", "\x81\xE0"},
      {"￢", "\x81\xCA"},
      {"∥", "\x81\x61"},
      {"ｱ", "\xB1"},
      {"\\~", "\\~"},
      // No code of their own: no best-fit stand-in ("c" for "©")...
      {"©", std::nullopt},
      {"é", std::nullopt},
      {"€", std::nullopt},
      // ...and none that reads back as another character (iconv alone would
      // write "—" as the bytes of "―" and "¥" as a backslash).
      {"—", std::nullopt},
      {"〜", std::nullopt},
      {"−", std::nullopt},
      {"¥", std::nullopt},
      {"‾", std::nullopt},
  };
  for (const Cp932Case& c : cases) {
    EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    if (c.cp932) {
      EXPECT_EQ(cp932ToUtf8(*c.cp932), c.utf8) << c.utf8;
    }
  }
}

TEST(TextEncoding, LineEndsInCrLfOnEveryBuild) {
  EXPECT_EQ(cp932Line("日付"), "\x93\xFA\x95\x74\r\n");
  EXPECT_EQ(cp932Line(""), "\r\n");
  EXPECT_FALSE(cp932Line("©").has_value());
}

}  // namespace
}  // namespace kelvora
