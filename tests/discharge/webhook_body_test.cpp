/*
 * Checks the JSON text that webhookBody makes of a notice. Each row pairs a notice with the whole
 * expected body, and the one test compares them as strings, so key order, spacing and the spelling
 * of escapes count as much as the values.
 */
#include "discharge/webhook_body.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace kelvora {
namespace {

struct BodyCase {
  const char* name;
  WebhookNotice notice;
  const char* body;
  // Lets gtest show a failing row by its name instead of dumping the struct's bytes.
  friend void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }
};

class WebhookBodyOf : public ::testing::TestWithParam<BodyCase> {};

// One JSON object in a fixed order, texts escaped as JSON needs and kept in
// UTF-8, the figures to four decimals, and what a notice lacks as null.
TEST_P(WebhookBodyOf, IsOneJsonObjectWithEveryField) { EXPECT_EQ(webhookBody(GetParam().notice), GetParam().body); }

INSTANTIATE_TEST_SUITE_P(
    Discharge, WebhookBodyOf,
    ::testing::Values(
        BodyCase{"endedAndGraded",
                 {"bench-1", Channel{2}, "cell7", "ended", "capacity", 1.23456, 14.9, Grade::Pass,
                  "2026-12-22T18:00:05+09:00", "CH3 試験終了: 容量到達 (cell7)"},
                 R"j({"bench":"bench-1","channel":3,"cell":"cell7","event":"ended","reason":"capacity",)j"
                 R"j("Ah":1.2346,"Wh":14.9000,"grade":"pass","time":"2026-12-22T18:00:05+09:00",)j"
                 R"j("text":"CH3 試験終了: 容量到達 (cell7)"})j"},
        BodyCase{"failed",
                 {"b", kCh1, "c", "ended", "manual", 0.0, 0.0, Grade::Fail, "t", "x"},
                 R"j({"bench":"b","channel":1,"cell":"c","event":"ended","reason":"manual","Ah":0.0000,"Wh":0.0000,)j"
                 R"j("grade":"fail","time":"t","text":"x"})j"},
        BodyCase{"nothingToTell",
                 {"b", Channel{3}, "", "not_resumed", "", std::nullopt, std::nullopt, Grade::None, "t", "x"},
                 R"j({"bench":"b","channel":4,"cell":null,"event":"not_resumed","reason":null,"Ah":null,"Wh":null,)j"
                 R"j("grade":null,"time":"t","text":"x"})j"},
        BodyCase{"escaped",
                 {"a\"b\\c", kCh1, "line\nbreak\ttab\x01", "alarm", "COM Err 2", std::nullopt, std::nullopt,
                  Grade::None, "t", "ベンチ\r"},
                 R"j({"bench":"a\"b\\c","channel":1,"cell":"line\u000Abreak\u0009tab\u0001","event":"alarm",)j"
                 R"j("reason":"COM Err 2","Ah":null,"Wh":null,"grade":null,"time":"t","text":"ベンチ\u000D"})j"}),
    test::RowName());

}  // namespace
}  // namespace kelvora
